#include "presentation/sound/SoundRecipes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "presentation/sound/Biquad.h"
#include "presentation/sound/Noise.h"

namespace sfx {
namespace {

float Time(size_t i) { return static_cast<float>(i) / kSampleRate; }

// Smooth rise over `attack`, then an exponential fall with time constant `tau`.
float Decay(float t, float attack, float tau) {
  if (t < 0) return 0;
  if (t < attack) return 0.5f - 0.5f * std::cos(kPi * t / attack);
  return std::exp(-(t - attack) / tau);
}

// Raised-cosine bump over [start, start + length].
float Bump(float t, float start, float length) {
  if (t < start || t > start + length) return 0;
  return 0.5f - 0.5f * std::cos(kTwoPi * (t - start) / length);
}

// Rounds off the last few milliseconds: a voice cut while still sounding would click.
void Taper(Signal& s) {
  const size_t n = std::min(s.Size(), static_cast<size_t>(kSampleRate * 0.006f));
  for (size_t i = 0; i < n; ++i) s[s.Size() - 1 - i] *= 0.5f - 0.5f * std::cos(kPi * i / n);
}

float MidiHz(float note) { return 440.0f * std::pow(2.0f, (note - 69) / 12); }

// Oscillator whose frequency and amplitude are functions of time; `wave` maps a phase
// in [0, 1) to a sample.
template <class Freq, class Amp, class Wave>
Signal Osc(float seconds, Freq freq, Amp amp, Wave wave) {
  Signal s(seconds);
  double phase = 0;
  for (size_t i = 0; i < s.Size(); ++i) {
    const float t = Time(i);
    s[i] = wave(static_cast<float>(phase)) * amp(t);
    phase += freq(t) / kSampleRate;
    phase -= std::floor(phase);
  }
  Taper(s);
  return s;
}

float SineWave(float p) { return std::sin(kTwoPi * p); }
// Rounded square: hollow and toy-like, without the harshness of a true square.
float SoftSquare(float p) { return std::tanh(3.0f * std::sin(kTwoPi * p)) * 0.8f; }
// A few odd and even harmonics falling as 1/n: a bright, brassy tone that stays clean.
float Brassy(float p) {
  float v = 0;
  for (int n = 1; n <= 7; ++n) v += std::sin(kTwoPi * p * n) / n;
  return v * 0.55f;
}

// Struck bell / chime: inharmonic partials, the higher ones dying sooner.
Signal Bell(float hz, float seconds, float tau, float brightness = 1) {
  static constexpr std::array<float, 5> kRatio{1.0f, 2.0f, 2.76f, 4.07f, 5.4f};
  static constexpr std::array<float, 5> kGain{1.0f, 0.45f, 0.32f, 0.18f, 0.1f};
  Signal out(seconds);
  for (size_t k = 0; k < kRatio.size(); ++k) {
    const float f = hz * kRatio[k];
    if (f > kSampleRate * 0.45f) continue;
    const float g = kGain[k] * (k == 0 ? 1 : brightness);
    const float partialTau = tau / std::pow(kRatio[k], 0.7f);
    out.Mix(Osc(seconds, [f](float) { return f; }, [=](float t) { return g * Decay(t, 0.0015f, partialTau); },
                SineWave),
            0);
  }
  // A slightly detuned twin of the fundamental gives the shimmer of a real chime.
  out.Mix(Osc(seconds, [hz](float) { return hz * 1.003f; }, [=](float t) { return 0.35f * Decay(t, 0.002f, tau); },
              SineWave),
          0);
  return out;
}

// Noise through a band-pass whose centre follows `centre(t)`, shaped by `amp(t)`.
template <class Centre, class Amp>
Signal FilteredNoise(std::string_view seed, float seconds, float q, Centre centre, Amp amp) {
  Noise noise(seed);
  Signal s(seconds);
  Biquad bp(Biquad::Type::BandPass, centre(0), q);
  for (size_t i = 0; i < s.Size(); ++i) {
    const float t = Time(i);
    if (i % 32 == 0) bp.Set(centre(t), q);
    s[i] = bp.Process(noise.Bipolar()) * amp(t);
  }
  Taper(s);
  return s;
}

void LowPass(Signal& s, float hz, float q = 0.707f) {
  Biquad lp(Biquad::Type::LowPass, hz, q);
  for (size_t i = 0; i < s.Size(); ++i) s[i] = lp.Process(s[i]);
}

// Short, rounded pop: a sine whose pitch drops quickly, like a bubble or a soft click.
Signal Pop(float fromHz, float toHz, float seconds, float tau) {
  return Osc(
      seconds, [=](float t) { return toHz + (fromHz - toHz) * std::exp(-t / (tau * 0.5f)); },
      [=](float t) { return Decay(t, 0.001f, tau); }, SineWave);
}

// Low knock of something landing: falling sine body, a wooden mid "tock" that small
// phone speakers can reproduce, and a dull noise smack.
Signal Thud(std::string_view seed, float gain) {
  Signal s(0.3f);
  s.Mix(Pop(150, 55, 0.3f, 0.07f), 0, 1.0f);
  s.Mix(Pop(420, 300, 0.12f, 0.022f), 0, 0.55f);
  Signal smack = FilteredNoise(seed, 0.08f, 0.9f, [](float) { return 600.0f; },
                               [](float t) { return Decay(t, 0.001f, 0.015f); });
  s.Mix(smack, 0, 0.9f);
  s.Scale(gain);
  return s;
}

// ---- the clips ----

Signal Gem(float note) {
  const float hz = MidiHz(note);
  Signal s = Bell(hz, 0.6f, 0.15f, 1.1f);
  s.Mix(Osc(0.6f, [hz](float) { return hz * 2; }, [](float t) { return 0.25f * Decay(t, 0.001f, 0.06f); },
            SineWave),
        0);
  Signal tick = FilteredNoise("gem-tick", 0.01f, 1.5f, [](float) { return 6000.0f; },
                              [](float t) { return Decay(t, 0.0005f, 0.0015f); });
  s.Mix(tick, 0, 0.6f);
  return s;
}

// Pentatonic steps upward, so a run of coins climbs.
Signal Gem0() { return Gem(84); }  // C6
Signal Gem1() { return Gem(86); }  // D6
Signal Gem2() { return Gem(88); }  // E6
Signal Gem3() { return Gem(91); }  // G6
Signal Gem4() { return Gem(93); }  // A6

Signal Button() {
  Signal s = Pop(1100, 320, 0.09f, 0.022f);
  Signal click = FilteredNoise("button", 0.01f, 1.2f, [](float) { return 3200.0f; },
                               [](float t) { return Decay(t, 0.0005f, 0.002f); });
  s.Mix(click, 0, 0.5f);
  return s;
}

Signal Completed() {
  Signal s(1.4f);
  const std::array<float, 4> notes{72, 76, 79, 84};  // C E G C
  for (size_t i = 0; i < notes.size(); ++i) {
    const bool last = i + 1 == notes.size();
    s.Mix(Bell(MidiHz(notes[i]), last ? 1.1f : 0.6f, last ? 0.4f : 0.2f), 0.09f * i, last ? 1.0f : 0.8f);
  }
  s.Mix(Bell(MidiHz(88), 0.8f, 0.25f, 0.6f), 0.36f, 0.3f);
  return s;
}

Signal Flip() {
  Signal s(0.45f);
  Signal whoosh = FilteredNoise(
      "flip", 0.16f, 1.3f, [](float t) { return 350.0f + 1700.0f * std::sin(kPi * std::min(t / 0.16f, 1.0f)); },
      [](float t) { return std::pow(Bump(t, 0, 0.16f), 1.5f); });
  s.Mix(whoosh, 0, 1.6f);
  s.Mix(Thud("flip-thud", 1.6f), 0.1f);
  return s;
}

// Rising glissando into a scatter of chimes: something wonderful is inside.
Signal Gift() {
  Signal s(1.3f);
  Signal rise = Osc(
      0.4f, [](float t) { return 420.0f * std::pow(3.0f, t / 0.4f) * (1 + 0.01f * std::sin(kTwoPi * 7 * t)); },
      [](float t) { return 0.5f * std::min(t / 0.05f, 1.0f) * (1 - std::pow(t / 0.4f, 4.0f)); }, SoftSquare);
  LowPass(rise, 3000);
  s.Mix(rise, 0);
  Noise pick("gift");
  const std::array<float, 5> scale{84, 86, 88, 91, 93};
  for (int i = 0; i < 7; ++i) {
    const float note = scale[pick.Next() % scale.size()] + (i >= 4 ? 12 : 0);
    s.Mix(Bell(MidiHz(note), 0.5f, 0.12f), 0.36f + 0.07f * i, 0.45f);
  }
  s.Mix(Bell(MidiHz(79), 0.9f, 0.35f), 0.38f, 0.8f);
  return s;
}

// "Ta-da": a pick-up note, then a bright major chord with a shimmer of air on top.
Signal Gift02() {
  Signal s(1.3f);
  s.Mix(Bell(MidiHz(79), 0.4f, 0.12f), 0, 0.7f);
  for (float note : {84.0f, 88.0f, 91.0f}) s.Mix(Bell(MidiHz(note), 1.1f, 0.38f), 0.12f, 0.55f);
  Signal air = FilteredNoise("gift02", 1.0f, 0.7f, [](float) { return 7000.0f; }, [](float t) {
    return Decay(t, 0.08f, 0.2f) * (0.6f + 0.4f * std::sin(kTwoPi * 11 * t));
  });
  s.Mix(air, 0.12f, 0.25f);
  return s;
}

Signal Next() {
  Signal s(0.26f);
  auto blip = [](float hz) {
    Signal b = Osc(0.09f, [hz](float) { return hz; }, [](float t) { return Decay(t, 0.003f, 0.03f); }, SoftSquare);
    LowPass(b, 4000);
    return b;
  };
  s.Mix(blip(660), 0);
  s.Mix(blip(990), 0.11f);
  return s;
}

// "Nuh-uh": two low buzzy bumps with a wobble, the stack has nowhere to go.
Signal Shake() {
  Signal s(0.36f);
  for (int i = 0; i < 2; ++i) {
    const float hz = i == 0 ? 185.0f : 160.0f;
    Signal b = Osc(
        0.15f, [hz](float t) { return hz * (1 + 0.04f * std::sin(kTwoPi * 16 * t)); },
        [](float t) { return Bump(t, 0, 0.15f) * (0.75f + 0.25f * std::sin(kTwoPi * 20 * t)); }, SoftSquare);
    LowPass(b, 1400);
    s.Mix(b, 0.17f * i);
  }
  return s;
}

Signal WindowSwish(std::string_view seed, bool opening) {
  Signal s(0.4f);
  Signal swish = FilteredNoise(
      seed, 0.28f, 1.4f,
      [opening](float t) {
        const float u = std::min(t / 0.28f, 1.0f);
        return 500.0f * std::pow(6.0f, opening ? u : 1 - u);
      },
      [](float t) { return std::pow(Bump(t, 0, 0.28f), 1.3f); });
  s.Mix(swish, 0, 1.3f);
  s.Mix(opening ? Pop(900, 600, 0.12f, 0.03f) : Pop(380, 200, 0.14f, 0.04f), 0.22f, 0.6f);
  return s;
}
Signal Window01() { return WindowSwish("window01", true); }
Signal Window02() { return WindowSwish("window02", false); }

// A bite: a dull body, a run of bright band-passed grains and sparse crackle on top.
Signal EatCrunch() {
  Signal s(0.38f);
  Noise rng("eatCrunch");
  Signal body = FilteredNoise("eatCrunch-body", 0.12f, 0.8f, [](float) { return 350.0f; },
                              [](float t) { return Decay(t, 0.002f, 0.03f); });
  s.Mix(body, 0, 1.2f);
  float at = 0;
  for (int g = 0; g < 9 && at < 0.3f; ++g) {
    const float centre = rng.Range(1500, 4200), length = rng.Range(0.012f, 0.035f);
    const float gain = rng.Range(0.5f, 1.0f) * std::exp(-at / 0.16f);
    char seed[] = "crunch-grain-0";
    seed[sizeof(seed) - 2] = static_cast<char>('0' + g);
    Signal grain = FilteredNoise(seed, length, 0.9f, [centre](float) { return centre; },
                                 [length](float t) { return Decay(t, 0.001f, length * 0.35f); });
    s.Mix(grain, at, 2.2f * gain);
    at += rng.Range(0.018f, 0.045f);
  }
  Biquad hp(Biquad::Type::HighPass, 2500, 0.7f);
  for (size_t i = 0; i < s.Size(); ++i) {
    const float t = Time(i);
    float impulse = 0;
    if (rng.Unit() < 0.006f * std::exp(-t / 0.12f)) impulse = rng.Bipolar() * 0.6f;
    // Gentle saturation roughens the grains and keeps single spikes from setting the level.
    s[i] = std::tanh(2.0f * (s[i] + hp.Process(impulse))) * 0.5f;
  }
  return s;
}

// A plate settling on the table: metallic partials rattling at a rate that speeds up
// as the wobble dies, with a tick of contact each cycle.
Signal PlateWobble() {
  const float seconds = 1.3f;
  static constexpr std::array<float, 5> kRatio{1.0f, 1.52f, 2.37f, 3.11f, 4.3f};
  static constexpr std::array<float, 5> kGain{1.0f, 0.7f, 0.5f, 0.35f, 0.2f};
  auto rate = [seconds](float t) { return 7.0f + 20.0f * std::pow(t / seconds, 1.6f); };
  Signal ring(seconds);
  for (size_t k = 0; k < kRatio.size(); ++k) {
    const float f = 175.0f * kRatio[k];
    ring.Mix(Osc(seconds, [f](float t) { return f * (1 + 0.006f * std::sin(kTwoPi * 5 * t)); },
                 [g = kGain[k]](float) { return g; }, SineWave),
             0);
  }
  Signal s(seconds);
  Signal ticks(seconds);
  Noise rng("plateWobble");
  Biquad tickFilter(Biquad::Type::BandPass, 2600, 2.5f);
  double wobblePhase = 0;
  float tickEnv = 0;
  for (size_t i = 0; i < s.Size(); ++i) {
    const float t = Time(i);
    const double before = wobblePhase;
    wobblePhase += rate(t) / kSampleRate;
    if (std::floor(wobblePhase * 2) != std::floor(before * 2)) tickEnv = 1;  // one tick per half-cycle
    tickEnv *= 0.9985f;
    const float overall = Decay(t, 0.01f, 0.45f);
    const float wobble = 0.35f + 0.65f * std::fabs(std::sin(kTwoPi * static_cast<float>(wobblePhase)));
    s[i] = ring[i] * overall * wobble * 0.5f;
    ticks[i] = tickFilter.Process(rng.Bipolar()) * tickEnv * overall;
  }
  s.Mix(ticks, 0, 1.8f);
  return s;
}

// Cheerful fanfare: a quick rising arpeggio into a held major chord.
Signal Win() {
  Signal s(1.5f);
  auto note = [](float midi, float seconds, float vibrato) {
    const float hz = MidiHz(midi);
    Signal n = Osc(
        seconds, [=](float t) { return hz * (1 + vibrato * std::sin(kTwoPi * 5.5f * t) * std::min(t / 0.3f, 1.0f)); },
        [=](float t) { return std::min(t / 0.01f, 1.0f) * std::exp(-t / (seconds * 0.6f)) * std::min((seconds - t) / 0.05f, 1.0f); },
        Brassy);
    LowPass(n, hz * 6, 0.9f);
    return n;
  };
  const std::array<float, 4> run{72, 76, 79, 84};
  for (size_t i = 0; i < run.size(); ++i) {
    s.Mix(note(run[i], 0.16f, 0), 0.1f * i, 0.55f);
    s.Mix(Bell(MidiHz(run[i] + 12), 0.3f, 0.1f, 0.6f), 0.1f * i, 0.2f);
  }
  for (float midi : {72.0f, 76.0f, 79.0f, 84.0f}) s.Mix(note(midi, 1.0f, 0.006f), 0.42f, 0.32f);
  s.Mix(Bell(MidiHz(96), 0.8f, 0.25f), 0.42f, 0.25f);
  return s;
}

// A swish climbing in pitch with sparkles rising alongside it.
Signal FlyKey() {
  Signal s(0.8f);
  Signal swish = FilteredNoise(
      "flyKey", 0.55f, 1.6f, [](float t) { return 800.0f * std::pow(7.0f, std::min(t / 0.55f, 1.0f)); },
      [](float t) { return std::pow(Bump(t, 0, 0.55f), 1.2f); });
  s.Mix(swish, 0, 1.1f);
  for (int i = 0; i < 10; ++i) {
    const float hz = 1200.0f * std::pow(2.9f, i / 9.0f);
    s.Mix(Bell(hz, 0.25f, 0.05f, 0.5f), 0.04f + 0.05f * i, 0.28f);
  }
  return s;
}

}  // namespace

const std::vector<ClipRecipe>& AllClips() {
  static const std::vector<ClipRecipe> clips{
      {"gem0", -15, Gem0},          {"gem1", -15, Gem1},
      {"gem2", -15, Gem2},          {"gem3", -15, Gem3},
      {"gem4", -15, Gem4},          {"button", -17, Button},
      {"completed", -14, Completed}, {"flip", -14, Flip},
      {"gift", -14, Gift},          {"gift02", -14, Gift02},
      {"next", -16, Next},          {"shake", -15, Shake},
      {"window01", -16, Window01},  {"window02", -16, Window02},
      {"eatCrunch", -14, EatCrunch}, {"plateWobble", -15, PlateWobble},
      {"win", -13, Win},            {"flyKey", -15, FlyKey},
  };
  return clips;
}

const ClipRecipe* FindClip(std::string_view name) {
  for (const ClipRecipe& c : AllClips())
    if (c.name == name) return &c;
  return nullptr;
}

Signal RenderClip(const ClipRecipe& recipe) {
  Signal s = recipe.make();
  s.Finish(recipe.loudnessDb);
  return s;
}

}  // namespace sfx

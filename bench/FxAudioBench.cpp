#include <benchmark/benchmark.h>

#include <string>

#include "audio/AudioClip.h"
#include "audio/AudioSystem.h"
#include "fx/ParticleSystem.h"

namespace {

// One frame of each board effect at its busiest (just emitted): simulate and rewrite
// the mesh, as every frame an effect is on screen.
void BM_ParticleFrame(benchmark::State& state) {
  const ff::ParticleSettings presets[] = {ff::ParticleSystem::PresetPuff(), ff::ParticleSystem::PresetSparkle(),
                                          ff::ParticleSystem::PresetCrumbs()};
  ff::ParticleSystem ps(presets[state.range(0)]);
  ps.Play();
  int frames = 0;
  for (auto _ : state) {
    if (++frames == 10) {  // stay in the early, fullest part of the burst
      ps.Play();
      frames = 0;
    }
    ps.Simulate(1 / 30.0f);
    benchmark::DoNotOptimize(ps.mesh().vertices.data());
  }
  state.SetLabel(std::to_string(ps.mesh().vertices.size()) + " vertices");
}
BENCHMARK(BM_ParticleFrame)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"puff0_sparkle1_crumbs2"});

// Reading and decoding the longest clip from disk (done once per clip at start-up).
void BM_LoadClip(benchmark::State& state) {
  const std::string path = ff::AudioSystem::SoundDirectory() + "/win.wav";
  for (auto _ : state) {
    std::string error;
    auto clip = ff::AudioClip::Load(path, error);
    if (!clip) {
      state.SkipWithError(error.c_str());
      break;
    }
    benchmark::DoNotOptimize(clip->Samples().data());
  }
}
BENCHMARK(BM_LoadClip);

}  // namespace

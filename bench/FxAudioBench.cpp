#include <benchmark/benchmark.h>

#include <string>

#include "audio/AudioClip.h"
#include "fx/ParticleSystem.h"
#include "presentation/sound/SoundRecipes.h"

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

// Synthesising one clip, the longest (win) and the busiest (eatCrunch): what start-up
// does for each sound on the audio worker, and the page a clip a frame.
void BM_MakeClip(benchmark::State& state) {
  const sfx::ClipRecipe* recipe = sfx::FindClip(state.range(0) ? "eatCrunch" : "win");
  for (auto _ : state) {
    auto clip = ff::AudioClip::FromSamples("clip", sfx::RenderClip(*recipe).Pcm16(), sfx::kSampleRate, 1);
    benchmark::DoNotOptimize(clip->Samples().data());
  }
}
BENCHMARK(BM_MakeClip)->Arg(0)->Arg(1)->ArgNames({"win0_eatCrunch1"})->Unit(benchmark::kMillisecond);

}  // namespace

/*
 * Picks the level to play and makes generated levels in small steps spread over frames. A single
 * State holds the generator, the level being worked towards and the copy last handed out. Work
 * advances the generator by one frame's share; it is driven by the Pump routine that Prepare
 * starts, or by the loading scene's routine. A level asked for before it is ready is finished on
 * the spot and counted.
 */
#include "board/EndlessLevels.h"

#include <chrono>
#include <climits>
#include <memory>

#include "board/EndlessGenerator.h"
#include "model/ApplicationModel.h"
#include "platform/App.h"

namespace {

struct State {
  std::unique_ptr<EndlessGenerator> generator;
  uint64_t catalogue = 0;  // what the generator was made for
  // One slot: the reference Level returns points here, so the next call to Level overwrites what
  // it shows.
  LevelDataModel handedOut;
  int32_t ahead = 0;  // the level the frames work towards
  bool pumping = false;
};

State& S() {
  static State state;
  return state;
}

// Tells catalogues apart: tests and a reload replace the catalogue, and levels made for one
// are not the levels of another.
uint64_t Fingerprint(const std::vector<LevelDataModel>& levels) {
  uint64_t h = 0xCBF29CE484222325ull ^ levels.size();
  auto mix = [&](uint64_t v) { h = (h ^ v) * 0x100000001B3ull; };
  for (const LevelDataModel& level : levels) {
    // Sizes are mixed in along with the cells, so rows {1,2},{3} and {1},{2,3} give different
    // sequences. lvId takes no part.
    mix(level.arrange2DList.size());
    for (const auto& row : level.arrange2DList) {
      mix(row.size());
      for (int32_t v : row) mix(static_cast<uint32_t>(v));
    }
  }
  return h;
}

EndlessGenerator& Generator() {
  State& s = S();
  const uint64_t catalogue = Fingerprint(ApplicationModel::levelDataList);
  // A changed catalogue drops the old generator together with the levels it had ready.
  if (!s.generator || s.catalogue != catalogue) {
    s.generator = std::make_unique<EndlessGenerator>(ApplicationModel::levelDataList);
    s.catalogue = catalogue;
  }
  return *s.generator;
}

// Numbers count from 1: with 100 records, 100 is still the catalogue's and 101 is the first
// generated one.
bool PastCatalogue(int32_t number) { return number > static_cast<int32_t>(ApplicationModel::levelDataList.size()); }

// One frame's work towards `number`; true once it is ready.
bool Work(int32_t number, double sliceSeconds) {
  EndlessGenerator& generator = Generator();
  ff::App* app = ff::App::CurrentOrNull();
  if (app && app->GetPlatform().Headless()) {
    const int64_t graded = generator.Graded() + EndlessLevels::kHeadlessGradedPerFrame;
    for (int32_t i = 0; i < EndlessLevels::kHeadlessAttemptsPerFrame && generator.Graded() < graded; ++i)
      if (generator.Step(number)) return true;
    return false;
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(sliceSeconds));
  // The clock is read after a step, so even a zero slice makes progress.
  while (!generator.Step(number))
    if (Clock::now() >= until) return false;
  return true;
}

ff::Routine Pump() {
  State& s = S();
  // Cleared however the routine ends, also when its App goes first.
  struct Running {
    bool& flag;
    ~Running() { flag = false; }
  } running{s.pumping};
  s.pumping = true;
  // ahead is read again each frame, so Prepare can redirect a running pump, and Reset ends it by
  // setting 0.
  while (s.ahead > 0 && PastCatalogue(s.ahead) && !Work(s.ahead, EndlessLevels::kFrameSliceSeconds))
    co_await ff::WaitFrame{};
}

}  // namespace

LevelDataModel& EndlessLevels::NextLevel() {
  const int32_t number = ApplicationModel::NextLevelNumber();
  LevelDataModel& level = PastCatalogue(number) ? Level(number) : ApplicationModel::GetNextLevel();
  // At INT32_MAX adding 1 would overflow, so nothing is prepared.
  if (number < INT32_MAX) Prepare(number + 1);
  return level;
}

LevelDataModel& EndlessLevels::Level(int32_t number) {
  EndlessGenerator& generator = Generator();
  if (!generator.IsReady(number)) ++madeAtOnce;
  State& s = S();
  s.handedOut = LevelDataModel{number, generator.Get(number).layout};
  return s.handedOut;
}

void EndlessLevels::Prepare(int32_t number) {
  if (IsReady(number)) return;
  State& s = S();
  s.ahead = number;
  ff::App* app = ff::App::CurrentOrNull();
  if (app && !s.pumping) app->Routines().Start(nullptr, Pump());
}

bool EndlessLevels::IsReady(int32_t number) { return !PastCatalogue(number) || Generator().IsReady(number); }

ff::Routine EndlessLevels::MakeForLoading(int32_t number) {
  if (!PastCatalogue(number)) co_return;
  while (!Work(number, kLoadingSliceSeconds)) co_await ff::WaitFrame{};
}

void EndlessLevels::Reset() {
  State& s = S();
  s.generator.reset();
  s.ahead = 0;
  madeAtOnce = 0;
}

#include "board/EndlessGenerator.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "board/LevelSolver.h"
#include "board/SplitMix.h"

namespace {

// A kind of level: a board size, a piece count and a range of the guided chance. For one
// size and count the ranges never overlap, so no board belongs to two kinds. A kind with
// many boards splits them into buckets by key, so that the levels a new one is checked
// against stay few however far the player has come.
struct Kind {
  int32_t rows;
  int32_t cols;
  int32_t pieces;
  double minGuided;  // guided chance from here...
  double maxGuided;  // ...to below here
  uint64_t buckets;
};


// Ranges of the guided chance: the pace of the catalogue's last levels, harder ones, and
// breathers like its 13-piece levels and the first of its 14-piece ones.
constexpr double kHard = 0.00001, kSteady = 0.0001, kBreather = 0.0005, kTop = 0.01;

// Each kind's comment says how many boards it holds inside the band (counted, or ~ estimated
// from a sample) and how often it comes in a round. Kinds are split into buckets so that at
// level 10,000 a new level is checked against some 40 earlier ones at most, and by then no
// bucket has used much more than a third of its boards.
constexpr Kind kKinds[] = {
    // steady
    {6, 4, 14, kSteady, kBreather, 32},  // 0: ~19,600, 1.5 a round
    {6, 4, 15, kSteady, kBreather, 16},  // 1: ~12,500, 1
    {5, 4, 14, kSteady, kBreather, 32},  // 2: ~6,400, 1.5
    {5, 4, 13, kSteady, kBreather, 16},  // 3: ~10,000, 1
    {6, 4, 13, kSteady, kBreather, 16},  // 4: ~24,000, 1
    {6, 3, 14, kSteady, kBreather, 8},   // 5: ~890, 0.5
    {6, 3, 13, kSteady, kBreather, 16},  // 6: ~1,900, 1
    {5, 4, 15, kSteady, kBreather, 8},   // 7: ~2,900, 0.5
    // hard
    {6, 4, 14, kHard, kSteady, 32},  // 8: ~89,000, 1.5
    {6, 4, 15, kHard, kSteady, 16},  // 9: ~85,000, 1
    {5, 4, 14, kHard, kSteady, 16},  // 10: ~15,700, 1
    {5, 4, 15, kHard, kSteady, 16},  // 11: ~9,300, 1
    {6, 4, 13, kHard, kSteady, 16},  // 12: ~73,000, 1
    {6, 3, 14, kHard, kSteady, 8},   // 13: 2,485, 0.5
    {6, 3, 15, kHard, kSteady, 4},   // 14: 984, 0.25
    {5, 4, 13, kHard, kSteady, 16},  // 15: ~19,400, 1
    {6, 3, 13, kHard, kSteady, 16},  // 16: 4,117, 0.75
    // breathers: easier boards, and the small boards over the whole band
    {5, 4, 13, kBreather, kTop, 16},  // 17: ~4,000, 1
    {6, 3, 13, kBreather, kTop, 8},   // 18: ~1,000, 0.5
    {6, 4, 13, kBreather, kTop, 16},  // 19: ~4,600, 1.1
    {5, 4, 14, kBreather, kTop, 8},   // 20: ~2,400, 0.5
    {4, 4, 13, kHard, kTop, 8},       // 21: 751, 0.5
    {5, 3, 13, kHard, kTop, 4},       // 22: 372, 0.25
    {4, 4, 14, kHard, kTop, 2},       // 23: 227, 0.125
};

// A round of 20 levels: steady, steady, hard, hard, breather, four times. Each position of a
// pace takes one of its slots (shuffled each round), and a slot of several kinds takes the
// next of them each round, so the rarer kinds come round every second, fourth or eighth.
enum Pace { STEADY, HARD, BREATHER };
constexpr Pace kPattern[5] = {STEADY, STEADY, HARD, HARD, BREATHER};
using SlotKinds = std::vector<int32_t>;
const std::vector<SlotKinds> kSlots[3] = {
    {{0}, {1}, {2}, {3}, {4}, {5, 6}, {7, 0}, {6, 2}},
    {{8}, {9}, {10}, {11}, {12}, {13, 14, 13, 16}, {15}, {16, 8}},
    {{17}, {18, 19}, {20, 19}, {21, 22, 21, 23, 21, 22, 21, 19}},
};

uint64_t Hash(uint64_t a, uint64_t b) { return SplitMix(a * 0x9E3779B97F4A7C15ull ^ b).Next(); }

constexpr uint64_t kShuffleSalt = 0x5107'5107;
constexpr uint64_t kBucketSalt = 0xB0C4'E7;
constexpr uint64_t kKeySalt = 0x4B45'59;
constexpr uint64_t kAttemptSalt = 0xA77E'3397;
constexpr uint64_t kFormSalt = 0xF0'2475;

// The board as the level shows it: one of its forms that fit the layout, picked by its key,
// so that every mirror image and turn of a board is shown, and graded, the same way. (The
// smallest form would do for the grade, but would put every board's covers low.)
LevelLayout ShownLayout(const BoardState& board, uint64_t key) {
  std::vector<std::pair<uint64_t, int>> forms;
  for (int form = 0; form < 8; ++form)
    if (LevelGenerator::FormLayout(board, form)) forms.emplace_back(*LevelGenerator::FormCode(board, form), form);
  std::sort(forms.begin(), forms.end());
  // A symmetric board reads the same in several forms: each look counts once.
  forms.erase(std::unique(forms.begin(), forms.end(), [](auto& a, auto& b) { return a.first == b.first; }),
              forms.end());
  return *LevelGenerator::FormLayout(board, forms[Hash(key, kFormSalt) % forms.size()].second);
}

std::string Percent(double share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g%%", share * 100);
  return text;
}

}  // namespace

std::string EndlessGenerator::BandProblem(const LevelGrade& grade) {
  std::vector<std::string> problems;
  if (!grade.solvable) problems.push_back("unsolvable");
  if (grade.pieces < kMinPieces || grade.pieces > kMaxPieces)
    problems.push_back(std::to_string(grade.pieces) + " pieces, not " + std::to_string(kMinPieces) + " to " +
                       std::to_string(kMaxPieces));
  if (std::none_of(std::begin(kSizes), std::end(kSizes),
                   [&](Size s) { return s.rows == grade.rows && s.cols == grade.cols; }))
    problems.push_back("a " + std::to_string(grade.rows) + "x" + std::to_string(grade.cols) +
                       " board, not 4x4, 5x3, 5x4, 6x3 or 6x4");
  if (grade.solvable && (grade.moves < kMinPieces - 1 || grade.moves > kMaxPieces - 1))
    problems.push_back("shortest solution " + std::to_string(grade.moves) + " moves, not " +
                       std::to_string(kMinPieces - 1) + " to " + std::to_string(kMaxPieces - 1));
  if (grade.randomWins > kMaxRandomWins)
    problems.push_back("random wins " + Percent(grade.randomWins) + ", over " + Percent(kMaxRandomWins));
  if (grade.solvable && (grade.guidedWins < kMinGuidedWins || grade.guidedWins >= kMaxGuidedWins))
    problems.push_back("guided wins " + Percent(grade.guidedWins) + ", not " + Percent(kMinGuidedWins) + " to " +
                       Percent(kMaxGuidedWins));
  std::string text;
  for (const std::string& p : problems) text += (text.empty() ? "" : "; ") + p;
  return text;
}

EndlessGenerator::EndlessGenerator(const std::vector<LevelDataModel>& catalogue)
    : first_(static_cast<int32_t>(catalogue.size()) + 1) {
  for (const LevelDataModel& level : catalogue)
    if (auto key = LevelGenerator::Key(BoardState::FromLayout(level.arrange2DList))) catalogue_.insert(*key);
}

const std::array<int32_t, EndlessGenerator::kRound>& EndlessGenerator::RoundKinds(uint64_t round) const {
  if (roundKindsFor_ == round) return roundKinds_;
  // Each pace's slots in a shuffled order, one a position of that pace.
  int32_t next[3] = {0, 0, 0};
  int32_t order[3][8];
  for (int32_t pace = 0; pace < 3; ++pace) {
    const int32_t n = static_cast<int32_t>(kSlots[pace].size());
    for (int32_t i = 0; i < n; ++i) order[pace][i] = i;
    SplitMix rng(Hash(round, kShuffleSalt + static_cast<uint64_t>(pace)));
    for (int32_t i = n - 1; i > 0; --i) std::swap(order[pace][i], order[pace][rng.Below(i + 1)]);
  }
  std::array<int32_t, kRound>& kinds = roundKinds_;
  for (int32_t at = 0; at < kRound; ++at) {
    const int32_t pace = kPattern[at % 5];
    const SlotKinds& slot = kSlots[pace][order[pace][next[pace]++]];
    kinds[at] = slot[round % slot.size()];
  }
  // Where a board size would follow itself, a later position of the same pace that breaks
  // the pair without making another takes its place.
  auto size = [&](int32_t at) { return kKinds[kinds[at]].rows * 10 + kKinds[kinds[at]].cols; };
  for (int32_t at = 1; at < kRound; ++at) {
    if (size(at) != size(at - 1)) continue;
    for (int32_t other = at + 1; other < kRound; ++other) {
      if (kPattern[other % 5] != kPattern[at % 5] || size(other) == size(at - 1)) continue;
      if (other - 1 != at && size(other - 1) == size(at)) continue;
      if (other + 1 < kRound && size(other + 1) == size(at)) continue;
      std::swap(kinds[at], kinds[other]);
      break;
    }
  }
  roundKindsFor_ = round;
  return kinds;
}

EndlessGenerator::Slot EndlessGenerator::SlotOf(int32_t number) const {
  const int32_t kind = RoundKinds(static_cast<uint64_t>(number) / kRound)[number % kRound];
  const uint64_t buckets = kKinds[kind].buckets;
  return {kind, buckets > 1 ? Hash(static_cast<uint64_t>(number), kBucketSalt) % buckets : 0};
}

std::vector<int32_t> EndlessGenerator::Pending(int32_t number) const {
  const Slot slot = SlotOf(number);
  std::vector<int32_t> pending;
  for (int32_t n = first_; n < number; ++n) {
    if (made_.count(n)) continue;
    const Slot s = SlotOf(n);
    if (s.kind == slot.kind && s.bucket == slot.bucket) pending.push_back(n);
  }
  pending.push_back(number);
  return pending;
}

int32_t EndlessGenerator::Source(int32_t number) const {
  return number <= first_ ? first_ : first_ + (number - first_) % kPeriod;
}

bool EndlessGenerator::Step(int32_t number) {
  number = Source(number);
  if (IsReady(number)) return true;
  if (pendingFor_ != number || pending_.empty()) {
    pending_ = Pending(number);
    pendingFor_ = number;
    std::reverse(pending_.begin(), pending_.end());  // the next to make at the back
  }
  while (IsReady(pending_.back())) pending_.pop_back();
  Attempt(pending_.back());
  if (IsReady(pending_.back())) pending_.pop_back();
  return IsReady(number);
}

const EndlessGenerator::Level& EndlessGenerator::Get(int32_t number) {
  number = Source(number);
  while (!Step(number)) {
  }
  return made_.at(number);
}

void EndlessGenerator::Attempt(int32_t number) {
  const Slot slot = SlotOf(number);
  const Kind& kind = kKinds[slot.kind];
  const int32_t attempt = nextAttempt_[number]++;
  SplitMix rng(Hash(Hash(static_cast<uint64_t>(number), kAttemptSalt), static_cast<uint64_t>(attempt)));

  // A shape that fills the kind's board edge to edge...
  const std::vector<BoardCell> shape = LevelGenerator::GrowShape(kind.pieces, kind.rows, kind.cols, rng);
  uint32_t rowsUsed = 0, colsUsed = 0;
  for (BoardCell c : shape) rowsUsed |= 1u << c.row, colsUsed |= 1u << c.col;
  if (rowsUsed != (1u << kind.rows) - 1 || colsUsed != (1u << kind.cols) - 1) return;
  // ...with its covers side by side: the last move puts one cover-rooted stack on the other,
  // and a cover's stack never leaves its cell before that, so covers apart never win.
  const size_t first = static_cast<size_t>(rng.Below(kind.pieces));
  std::vector<size_t> beside;
  for (MoveDirection d : kMoveDirections) {
    const auto it = std::find(shape.begin(), shape.end(), shape[first].Neighbour(d));
    if (it != shape.end()) beside.push_back(static_cast<size_t>(it - shape.begin()));
  }
  std::vector<bool> isCover(shape.size(), false);
  isCover[first] = isCover[beside[rng.Below(static_cast<int>(beside.size()))]] = true;

  const BoardState board = BoardState::FromLayout(LevelGenerator::LayoutOf(shape, isCover));
  const uint64_t key = *LevelGenerator::Key(board);
  if (kind.buckets > 1 && Hash(key, kKeySalt) % kind.buckets != slot.bucket) return;
  if (catalogue_.count(key)) return;
  std::unordered_set<uint64_t>& used = used_[{slot.kind, slot.bucket}];
  const bool repeat = used.count(key) != 0;
  if (repeat && attempt < kMaxAttempts) return;
  // The kind's range of the guided chance decides on the board as shown, so it is a property
  // of the board, whichever form was drawn; the rest is the checker's grade.
  ++graded_;
  LevelLayout shownLayout = ShownLayout(board, key);
  const BoardState shown = BoardState::FromLayout(shownLayout);
  const double guided = LevelSolver(shown, false).WinProbability(true);
  if (guided < kind.minGuided || guided >= kind.maxGuided) return;
  const bool tutorial = LevelSolver::IsTutorialLevel(number);
  if (!BandProblem(LevelGenerator::Grade(shown, tutorial)).empty()) return;
  if (tutorial && !LevelSolver::TutorialHintsWin(shown)) return;

  used.insert(key);
  made_[number] = Level{number, std::move(shownLayout), key, attempt + 1, repeat};
  nextAttempt_.erase(number);
}

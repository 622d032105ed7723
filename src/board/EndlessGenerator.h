#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "board/LevelGenerator.h"
#include "model/LevelDataModel.h"

// Levels past the catalogue, made on the device from the level number alone: level N is the
// same level for every player and every run.
//
// Every level is verified before it is handed out: solvable by the solver, inside the band
// of the catalogue's late levels (Band), and no mirror image or turn of a catalogue level or
// of another generated level. That last check needs no history of the whole run: each level
// number has a kind (board size, piece count, a range of the guided chance) and a bucket of
// the board's key, all properties of the board itself, so levels of different kinds or
// buckets can never be the same; a level is checked against the earlier levels of its own
// kind and bucket, which are made first when they are not known yet. The round of 20 levels
// mixes the kinds: two a steady pace, two hard, one a breather, each on a shuffled board.
//
// The band holds finitely many boards, and its smallest kinds are about half used after
// kPeriod levels: from there the generated levels come round again, so that making one never
// needs more than that period's history.
//
// Work goes in steps of at most one graded layout, so a frame loop can spread it; Get() does
// it all at once.
class EndlessGenerator {
 public:
  // The band: the checker's figures of the catalogue's late levels, carried on.
  static constexpr int32_t kMinPieces = 13;
  static constexpr int32_t kMaxPieces = 15;
  static constexpr double kMinGuidedWins = 0.00001;  // 0.001 %: the catalogue's hardest is 0.0018 %
  static constexpr double kMaxGuidedWins = 0.01;     // 1 %
  static constexpr double kMaxRandomWins = 0.001;    // at most one of the checker's 1000 plays
  struct Size {
    int32_t rows, cols;
  };
  static constexpr Size kSizes[] = {{4, 4}, {5, 3}, {5, 4}, {6, 3}, {6, 4}};

  // Why a graded board lies outside the band, in a few words; empty when it lies inside.
  static std::string BandProblem(const LevelGrade& grade);

  static constexpr int32_t kPeriod = 10'000;

  struct Level {
    int32_t number = 0;  // the number it was made for: within the first period
    LevelLayout layout;  // the catalogue's 6 rows of 4 codes
    uint64_t key = 0;    // LevelGenerator::Key of the board
    int32_t attempts = 0;
    // The level's kind had no unused board left within the attempts, so it repeats one.
    bool repeat = false;
  };

  // Generated levels follow the catalogue's last; none of them is one of its boards.
  explicit EndlessGenerator(const std::vector<LevelDataModel>& catalogue);

  int32_t FirstLevel() const { return first_; }
  // The level of the first period that `number` shows (a number before FirstLevel counts as
  // FirstLevel).
  int32_t Source(int32_t number) const;
  // Made and checked already.
  bool IsReady(int32_t number) const { return made_.count(Source(number)) != 0; }
  // One attempt towards `number`: a layout drawn, and graded when it passes the cheap checks.
  // True once it is ready.
  bool Step(int32_t number);
  // Level `number` (at least FirstLevel), made now if it is not ready.
  const Level& Get(int32_t number);
  // Layouts graded so far: the costly part of an attempt.
  int64_t Graded() const { return graded_; }

  // Attempts after which a level may repeat a board of its kind.
  static constexpr int32_t kMaxAttempts = 200'000;
  // Levels of a round: its kinds are shuffled again for each.
  static constexpr int32_t kRound = 20;

 private:
  struct Slot {
    int32_t kind;
    uint64_t bucket;
  };
  // The kinds of a round's levels, by position.
  const std::array<int32_t, kRound>& RoundKinds(uint64_t round) const;
  Slot SlotOf(int32_t number) const;
  // Levels before `number` of its kind and bucket not made yet, then `number`.
  std::vector<int32_t> Pending(int32_t number) const;
  // One attempt of level `number`; its kind's earlier levels are made.
  void Attempt(int32_t number);

  int32_t first_ = 1;
  std::unordered_set<uint64_t> catalogue_;
  std::map<int32_t, Level> made_;
  // Keys of the levels made, by kind and bucket.
  std::map<std::pair<int32_t, uint64_t>, std::unordered_set<uint64_t>> used_;
  // What the last Step worked towards: the levels still to make, the next at the back.
  std::vector<int32_t> pending_;
  int32_t pendingFor_ = 0;
  // The next attempt of each level begun and not made.
  std::map<int32_t, int32_t> nextAttempt_;
  int64_t graded_ = 0;
  mutable std::array<int32_t, kRound> roundKinds_{};
  mutable uint64_t roundKindsFor_ = ~uint64_t{0};
};

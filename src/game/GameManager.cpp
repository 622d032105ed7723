/*
 * Owns the level record and the flow's collaborators, and forwards calls to them. The engine
 * drives it: Awake registers the instance, Start begins the first level, and Update passes each
 * frame to the touch handling. The lock count lives in the level record while the pages' holds are
 * counted here, so that they outlast the record when BeginLevel replaces it.
 */
#include "game/GameManager.h"

#include "game/CompletionSequence.h"
#include "game/LevelSetup.h"
#include "game/NextScreen.h"
#include "game/ScenePieces.h"
#include "game/StackFlip.h"
#include "game/TakeBacks.h"
#include "game/TouchMoves.h"
#include "game/TutorialHand.h"
#include "platform/App.h"
#include "services/ads/BriskADManager.h"

namespace {
GameManager* gInstance = nullptr;
}  // namespace

GameManager::GameManager()
    : level(std::make_unique<LevelModel>()),
      pieces(std::make_unique<ScenePieces>(*this)),
      setup(std::make_unique<LevelSetup>(*this)),
      touches(std::make_unique<TouchMoves>(*this)),
      flips(std::make_unique<StackFlip>(*this)),
      takeBacks(std::make_unique<TakeBacks>(*this)),
      completion(std::make_unique<CompletionSequence>(*this)),
      next(std::make_unique<NextScreen>(*this)),
      tutorial(std::make_unique<TutorialHand>(*this)) {}

GameManager::~GameManager() {
  if (gInstance == this) gInstance = nullptr;
}

GameManager* GameManager::Instance() { return gInstance; }

void GameManager::Awake() {
  // The first manager to wake wins; a later one neither replaces it nor clears it on its own
  // teardown.
  if (!gInstance) gInstance = this;
}

void GameManager::OnDestroy() {
  if (gInstance == this) gInstance = nullptr;
}

void GameManager::Start() {
  StartGame();
  if (BriskADManager* ads = BriskADManager::Instance(); ads && !ads->AdRemoved()) ads->ShowBanner();
}

void GameManager::Update() { touches->MouseOption(); }

float GameManager::ClockTime() {
  return ff::App::CurrentOrNull() ? static_cast<float>(ff::App::Current().GetClock().Time()) : 0;
}

// Destroys the previous record, so references taken from Level() before this call dangle. The new
// record starts at lock 0; with one page open it is set to 1 and stays locked until that page
// calls ReleaseLock.
LevelModel& GameManager::BeginLevel() {
  level = std::make_unique<LevelModel>();
  SetLockCnt(heldLocks);
  return *level;
}

void GameManager::HoldLock() {
  ++heldLocks;
  SetLockCnt(LockCnt() + 1);
}

void GameManager::ReleaseLock() {
  // A surplus release is ignored, so it cannot take away a lock that an animation holds.
  if (heldLocks <= 0) return;
  --heldLocks;
  SetLockCnt(LockCnt() - 1);
}

void GameManager::StartGame() { setup->StartGame(); }
void GameManager::UNDOOption() { takeBacks->UNDOOption(); }
ff::Routine GameManager::ResetOption() { return takeBacks->ResetOption(); }
void GameManager::SkipLevel() { takeBacks->SkipLevel(); }
void GameManager::ClipFood(int32_t clipStep) { completion->ClipFood(clipStep); }
void GameManager::GamePassOption() { completion->GamePassOption(); }

bool GameManager::CheckLearnAndSetStartAndEnd(FoodController*& start, FoodController*& end) const {
  return tutorial->CheckLearnAndSetStartAndEnd(start, end);
}

FoodController* GameManager::RootAt(const RowColModel& cell) const { return pieces->RootAt(cell); }
FoodController* GameManager::PickRoot(ff::Vec2 screenPoint) const { return pieces->PickRoot(screenPoint); }
ff::Camera* GameManager::BoardCamera() const { return pieces->BoardCamera(); }
int32_t GameManager::MovesMade() const { return static_cast<int32_t>(level->UnDoFoodList().size()); }

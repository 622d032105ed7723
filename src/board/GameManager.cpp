/*
 * Runs a level from its set-up to the screen that follows it. StartGame makes a fresh level model
 * and lays out the pieces, sometimes after an ad; swipes then become flips that put one stack on
 * another, recorded so they can be taken back. When the last flip closes the stack between two
 * covers, the pieces fan out, settle on the plate and are eaten in three bites, after which the
 * next screen opens. A lock count ties the phases together: set-up, flips and take-backs raise it
 * while they run, and swipes, undo and reset are turned away meanwhile.
 */
#include "board/GameManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/EndlessLevels.h"
#include "board/FoodController.h"
#include "board/GameCameraRoot.h"
#include "board/GameLearnController.h"
#include "board/HoldModel.h"
#include "board/PlateController.h"
#include "core/Log.h"
#include "model/ApplicationModel.h"
#include "model/GameEventManager.h"
#include "model/UserDataModel.h"
#include "physics/Physics.h"
#include "platform/App.h"
#include "presentation/GameAudioManager.h"
#include "presentation/GameEffectsModel.h"
#include "presentation/HapticsGate.h"
#include "render/Camera.h"
#include "scene/Node.h"
#include "scene/Resources.h"
#include "services/ads/AdOverlay.h"
#include "services/ads/BriskADManager.h"
#include "services/analytics/StatisticsController.h"
#include "tween/TweenManager.h"
#include "ui/game/GamePage.h"
#include "ui/game/GamePassPage.h"
#include "ui/pages/GameKeyRewardPage.h"
#include "ui/pages/GameSurpriseGiftPage.h"
#include "ui/pages/PageManager.h"

namespace {
// The first manager to wake takes this. A later one leaves it alone, and the holder clears it when
// it goes.
GameManager* gInstance = nullptr;

constexpr const char* kClipScaleId = "clipScale";
constexpr const char* kPlateTurnId = "moveUpAndRotatePlate";
constexpr const char* kAdPosition = "game_start";
constexpr const char* kGameType = "default";

// LEFT and RIGHT end in the same half turn, as do UP and DOWN; the sign picks the way the stack
// rolls over.
ff::Vec3 FlipRotation(MoveDirection d) {
  switch (d) {
    case MoveDirection::LEFT: return {0, 180, 0};
    case MoveDirection::RIGHT: return {0, -180, 0};
    case MoveDirection::UP: return {180, 0, 0};
    case MoveDirection::DOWN: return {-180, 0, 0};
    case MoveDirection::UNKNOWN: break;
  }
  return {0, 0, 0};
}

float EngineTime() { return ff::App::CurrentOrNull() ? static_cast<float>(ff::App::Current().GetClock().Time()) : 0; }

GameAudioManager* Audio() { return GameAudioManager::Instance(); }

std::string Stage(int32_t lvId) { return std::to_string(lvId); }
}  // namespace

// What a running flip needs at its end; shared by its completion callback.
struct GameManager::FlipMove {
  // Weak, because the pieces can be destroyed while the flip is still in the air.
  ff::Weak<FoodController> hold;
  ff::Weak<FoodController> aim;
  ff::Vec3 aimPosition{0};
};

GameManager::GameManager() : level(std::make_unique<LevelModel>()) {}
GameManager::~GameManager() {
  if (gInstance == this) gInstance = nullptr;
}

GameManager* GameManager::Instance() { return gInstance; }

void GameManager::Awake() {
  if (!gInstance) gInstance = this;
}

void GameManager::OnDestroy() {
  if (gInstance == this) gInstance = nullptr;
}

void GameManager::Start() {
  StartGame();
  if (BriskADManager* ads = BriskADManager::Instance(); ads && !ads->AdRemoved()) ads->ShowBanner();
}

void GameManager::Update() { MouseOption(); }

// ---------------------------------------------------------------------------------------
// Set-up

void GameManager::StartGame() {
  if (ApplicationModel::levelDataList.empty()) {
    ff::Log::Error("GameManager: no level to play");
    return;
  }
  // A new object for each level: ResetOption compares its address to notice that the level changed
  // while it was waiting.
  level = std::make_unique<LevelModel>();
  // The count lives in the level model, so a fresh one starts from the locks that pages still
  // hold.
  SetLockCnt(heldLocks);
  level->SetCurrentLevelData(EndlessLevels::NextLevel());
  level->SetLvId(level->CurrentLevelData().lvId);
  // The set-up's own lock. It covers a possible ad break and is lowered at the end of ArrangeFood.
  SetLockCnt(LockCnt() + 1);
  level->SetStartGameTime(EngineTime());
  HoldModel::Instance().isHold = false;

  ResetGame();
  GameEventManager::SendOnGameStartEvent(LvId());

  BriskADManager* ads = BriskADManager::Instance();
  // Without two passed levels, an ads manager, ads enabled and an interstitial ready, play starts
  // at once. Both branches end in StartGameShowInterCallback.
  if (ApplicationModel::User().PassLevel() < 2 || !ads || ads->AdRemoved() || !ads->IsInterReady(kAdPosition, kGameType)) {
    StartGameShowInterCallback();
  } else {
    StartRoutine(WaitForInterShow([this] { StartGameShowInterCallback(); }));
  }
}

// Counted twice on purpose: heldLocks outlives the level, LockCnt belongs to it. With one page
// open, StartGame sets 1 + 1 = 2, the end of ArrangeFood leaves 1, and closing the page brings it
// to 0.
void GameManager::HoldLock() {
  ++heldLocks;
  SetLockCnt(LockCnt() + 1);
}

void GameManager::ReleaseLock() {
  // A release without a matching hold is ignored, so the count cannot lose a lock that a flip or
  // take-back holds.
  if (heldLocks <= 0) return;
  --heldLocks;
  SetLockCnt(LockCnt() - 1);
}

void GameManager::ResetGame() {
  if (gameUI.foodRoot) gameUI.foodRoot->SetPosition({0, 0, 0});
  if (gameUI.gameSceneCamera) gameUI.gameSceneCamera->ResetOption();
  if (PlateController* plate = gameUI.plateRoot) {
    ff::Node& node = plate->GetNode();
    // Tweens go before the pose is reset, or a spin or bite left from the last level would go on
    // turning and scaling the plate.
    ff::Tweens().KillTarget(&node);
    ff::Tweens().Kill(kClipScaleId);
    ff::Tweens().Kill(kPlateTurnId);
    node.SetLocalEulerAngles({0, 0, 0});
    node.SetLocalScale({1, 1, 1});
    if (ff::Node* mesh = plate->Mesh()) {
      ff::Tweens().KillTarget(mesh);
      mesh->SetLocalEulerAngles({0, 0, 0});
    }
    node.SetActive(false);
    // After a pass, SortFoodList has hung the finished pieces under this node, so destroying it
    // clears them too. StartGame has already replaced the model whose list pointed at them.
    if (ff::Node* stack = plate->FoodRoot()) ff::Node::Destroy(stack);
    plate->SetFoodRoot(nullptr);
  }
}

ff::Routine GameManager::WaitForInterShow(std::function<void()> callback) {
  if (gameUI.adBreak) gameUI.adBreak->SetActive(true);
  co_await ff::WaitSeconds{0.3f};
  // Asked for again after the pause, since the manager may have gone during it. The callback runs
  // about 0.6 s after the start whether or not there was an ad to show.
  if (BriskADManager* ads = BriskADManager::Instance()) ads->ShowInter(kAdPosition, kGameType);
  if (gameUI.adBreak) gameUI.adBreak->SetActive(false);
  co_await ff::WaitSeconds{0.3f};
  if (callback) callback();
}

// The order matters: InitFood adds to the delay, so it is zeroed first; the key needs the finished
// piece list; and PlayLearn needs both the pieces and the total delay.
void GameManager::StartGameShowInterCallback() {
  foodToLandDelayTime = 0;
  ArrangeFood();
  SetKeyPosition();
  StopRoutine(learnTimer);
  learnTimer = StartRoutine(PlayLearn());
  StatisticsController::LogEvent("game_start", AttributeMap{{"stage", Stage(LvId())}});
}

void GameManager::ArrangeFood() {
  level->FoodList().clear();
  level->UnDoFoodList().clear();
  // An absolute value, not an increment: StartGame has already raised this same lock, and it must
  // not count twice.
  SetLockCnt(heldLocks + 1);  // the set-up's own, over what the pages hold

  // The level's own copy of the record is trimmed; the catalogue stays as loaded.
  auto& rows = level->CurrentLevelData().arrange2DList;
  std::vector<int32_t> removed;
  for (int32_t c = 0; c < 4; ++c) {
    // A column is empty when no row has a cell of 0 or more in it; a row too short to reach it
    // counts as empty there.
    const bool empty = std::all_of(rows.begin(), rows.end(), [c](const std::vector<int32_t>& row) {
      return c >= static_cast<int32_t>(row.size()) || row[c] < 0;
    });
    if (empty) removed.push_back(c);
  }
  std::vector<std::vector<int32_t>> kept;
  for (auto& row : rows) {
    // Erased from the right, so that one removal does not shift the index of the next: for {0, 3},
    // cell 3 goes first and then cell 0. An empty column inside the layout closes up as well,
    // making its neighbours adjacent.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it)
      if (*it < static_cast<int32_t>(row.size())) row.erase(row.begin() + *it);
    if (std::any_of(row.begin(), row.end(), [](int32_t v) { return v >= 0; })) kept.push_back(row);
  }
  rows = kept;

  // The row {-1, 1, 0, -1}, alone in a layout, loses columns 0 and 3, which leaves 2 columns and
  // the row {1, 0}.
  const int32_t cols = 4 - static_cast<int32_t>(removed.size());
  const int32_t rowCount = static_cast<int32_t>(rows.size());
  if (gameUI.gameSceneCamera) gameUI.gameSceneCamera->ChangeCameraRootByCol(cols);
  for (int32_t r = 0; r < rowCount; ++r) {
    for (int32_t c = 0; c < static_cast<int32_t>(rows[r].size()); ++c) {
      // Centres the board on the origin with cells one unit apart. Three columns give x = -1, 0,
      // 1; two rows give y = 0.5 and -0.5, row 0 on top.
      const ff::Vec3 position(c + 0.5f - cols / 2.0f, rowCount / 2.0f - r - 0.5f, 0);
      InitFood(rows[r][c], position, r, c);
    }
  }
  SetLockCnt(LockCnt() - 1);
}

void GameManager::InitFood(int32_t cubeLabel, ff::Vec3 localPosition, int32_t row, int32_t col) {
  // A negative label is an empty cell. It returns before the delay grows, so gaps do not slow the
  // drop.
  if (cubeLabel < 0 || !gameUI.foodRoot) return;
  // The first piece falls for 0.05 + 0.4 = 0.45 s and the twelfth for 0.6 + 0.4 = 1 s. The total
  // is kept, as PlayLearn waits on it.
  foodToLandDelayTime += 0.05f;
  bool isNew = false;
  // 0 means a cover. For a larger label the number itself is not used; ApplicationModel picks the
  // food and tells whether it is new.
  const FoodTemplate food = cubeLabel == 0 ? ApplicationModel::GetCover() : ApplicationModel::GetFood(isNew);
  ff::Node* node = food.Instantiate(gameUI.foodRoot);
  if (!node) return;  // already reported by the resource loader
  auto* piece = node->GetComponent<FoodController>();
  if (!piece) piece = node->AddComponent<FoodController>();
  ff::Node* label = nullptr;
  if (isNew && !gameUI.newLabelFoodTemplate.empty())
    label = ff::Resources::Instantiate(gameUI.newLabelFoodTemplate, node);
  piece->InitInGame(RowColModel(row, col), cubeLabel == 0 ? FoodType::COVER : FoodType::NORMAL, localPosition, isNew,
                    label);
  piece->PlayFoodToLandAnimation(foodToLandDelayTime);
  level->FoodList().push_back(piece);
}

void GameManager::SetKeyPosition() {
  std::vector<FoodController*> normals;
  for (FoodController* f : level->FoodList())
    if (f->type == FoodType::NORMAL) normals.push_back(f);
  // A key appears on levels 4, 7, 10 and so on, and not while the player already has three or
  // more.
  if (ApplicationModel::User().KeyCount() > 2 || LvId() < 4 || LvId() % 3 != 1) return;
  if (normals.empty() || gameUI.keyTemplate.empty()) return;
  // The last food of the layout never gets the key.
  const int i = ff::App::Current().GetRandom().Range(0, static_cast<int>(normals.size()) - 1);
  FoodController* piece = normals[static_cast<size_t>(i)];
  piece->AttachKey(ff::Resources::Instantiate(gameUI.keyTemplate, &piece->GetNode()));
}

ff::Routine GameManager::PlayLearn() {
  if (LvId() > ApplicationModel::GameLearnMaxLevel) co_return;
  FoodController* start = nullptr;
  FoodController* end = nullptr;
  // Checked before the wait as well, so a layout that offers no hint ends the routine at once.
  if (!CheckLearnAndSetStartAndEnd(start, end)) co_return;
  // The last piece lands at the total delay plus 0.4 s; the hand follows 0.2 s later.
  co_await ff::WaitSeconds{foodToLandDelayTime + 0.6f};
  // The hint is looked up again: the player may have moved while the pieces dropped.
  if (MovesMade() == 0 && !PassGame()) LearnPlayHint();
}

// ---------------------------------------------------------------------------------------
// Pointer

void GameManager::MouseOption() {
  if (!ff::App::CurrentOrNull()) return;
  const ff::Input& input = ff::App::Current().GetInput();
  const ff::Vec2 p = input.PointerPosition();
  // A full-screen ad takes every touch; none of them reaches the board behind it.
  const AdOverlay* ad = AdOverlay::Current();
  if (input.PointerDownThisFrame() && ad && ad->TakesPointer()) return;
  // Frames without a press go to TouchMove, which does nothing unless a piece is held.
  if (input.PointerDownThisFrame()) {
    TouchBegin({p.x, p.y, 0});
  } else {
    TouchMove({p.x, p.y, 0});
  }
  // Handled after the move, so a swipe that crosses the threshold in the very frame of the release
  // still counts.
  if (input.PointerUpThisFrame()) TouchEnd();
}

// A root lies on its home cell. A flipped piece has another current cell, so pieces carried in a
// stack are passed over, and a cell that is empty or off the board gives null.
FoodController* GameManager::RootAt(const RowColModel& cell) const {
  for (FoodController* f : level->FoodList())
    if (f->currentRowCol && f->initRowCol && *f->currentRowCol == cell && *f->initRowCol == cell) return f;
  return nullptr;
}

namespace {
// Home cells do not change and are unique within a level, which makes them usable as keys for
// finding a piece again.
FoodController* ByInitCell(const std::vector<FoodController*>& list, const std::optional<RowColModel>& cell) {
  if (!cell) return nullptr;
  for (FoodController* f : list)
    if (f->initRowCol && *f->initRowCol == *cell) return f;
  return nullptr;
}
}  // namespace

ff::Camera* GameManager::BoardCamera() const {
  ff::Camera* camera = gameUI.gameSceneCamera ? gameUI.gameSceneCamera->_Camera() : nullptr;
  return camera ? camera : ff::Camera::Main();
}

FoodController* GameManager::PickRoot(ff::Vec2 screenPoint) const {
  ff::Camera* camera = BoardCamera();
  if (!camera) return nullptr;
  ff::RaycastHit hit;
  const ff::Ray ray = camera->ScreenPointToRay(screenPoint);
  if (!ff::Physics::Raycast(ray, hit, kPickDistance, ff::LayerBit(kPickLayer))) return nullptr;
  auto* touched = hit.node ? hit.node->GetComponent<FoodController>() : nullptr;
  // The ray may hit any piece of a stack. They share the stack's cell as currentRowCol, and that
  // is the root's home cell, so this always leads to the root.
  return touched ? ByInitCell(level->FoodList(), touched->currentRowCol) : nullptr;
}

void GameManager::TouchBegin(ff::Vec3 fingerPosition) {
  HoldModel& hold = HoldModel::Instance();
  if (hold.isHold || !AcceptsInput()) return;
  FoodController* root = PickRoot({fingerPosition.x, fingerPosition.y});
  if (!root) return;
  hold.SetFood(&root->GetNode());
  hold.holdPosition = fingerPosition;
  hold.isHold = true;
}

void GameManager::TouchMove(ff::Vec3 fingerPosition) {
  HoldModel& hold = HoldModel::Instance();
  if (!hold.isHold) return;
  // Something raised the lock under the held finger (an undo key, a page, an ad): the
  // touch is over, and the finger must come down again for the next one.
  if (!AcceptsInput()) {
    hold.isHold = false;
    return;
  }
  const ff::Vec3 d = fingerPosition - hold.holdPosition;
  const float distance = glm::length(d);
  // Too short to tell a direction: the piece stays held and a later frame tries again.
  if (distance < kSwipeThreshold) return;
  // Angle from straight up, positive to the right: up is 0, right 90, left -90, down 180. The
  // clamp guards acos, which gives NaN if rounding pushes the ratio just past 1.
  float angle = glm::degrees(std::acos(std::clamp(d.y / distance, -1.0f, 1.0f)));
  if (d.x < 0) angle = -angle;
  MoveDirection slipDirect = MoveDirection::DOWN;
  FoodController* target = hold.Controller() ? GetAimFood(slipDirect, angle) : nullptr;
  if (target) {
    FlipHoldFood(slipDirect, target);
  } else if (hold.Controller()) {
    WobbleWithoutTarget(slipDirect);
  }
  // One press gives one flip or wobble; the finger has to come down again for the next.
  hold.isHold = false;
}

// Clears the flag and leaves the held piece set, because a flip in progress still reads it at its
// end.
void GameManager::TouchEnd() { HoldModel::Instance().isHold = false; }

FoodController* GameManager::GetAimFood(MoveDirection& slipDirect, float a) {
  FoodController* held = HoldModel::Instance().Controller();
  if (!held || !held->currentRowCol) return nullptr;
  const RowColModel s = *held->currentRowCol;
  // Stays off the board when the angle falls between two sectors, for example at 45 degrees.
  // RootAt then finds nothing and slipDirect keeps the caller's value.
  RowColModel cell(-1, -1);
  if (a > -40 && a < 40) {
    cell = s.Up();
    slipDirect = MoveDirection::UP;
  } else if (a > 50 && a < 130) {
    cell = s.Right();
    slipDirect = MoveDirection::RIGHT;
  } else if (a > -130 && a < -50) {
    cell = s.Left();
    slipDirect = MoveDirection::LEFT;
  } else if (a < -140 || a > 140) {
    cell = s.Down();
    slipDirect = MoveDirection::DOWN;
  }
  return RootAt(cell);
}

void GameManager::WobbleWithoutTarget(MoveDirection slipDirect) {
  FoodController* held = HoldModel::Instance().Controller();
  if (!held) return;
  // The tilt has the sign of the matching FlipRotation, so the stack leans the way it would have
  // rolled.
  ff::Vec3 r(0);
  switch (slipDirect) {
    case MoveDirection::LEFT: r = {0, 15, 0}; break;
    case MoveDirection::RIGHT: r = {0, -15, 0}; break;
    case MoveDirection::UP: r = {15, 0, 0}; break;
    case MoveDirection::DOWN: r = {-15, 0, 0}; break;
    case MoveDirection::UNKNOWN: break;
  }
  // A root still dropping or bumping comes to rest first, so the wobble never leaves it
  // hanging in the air.
  SettleRoot(*held);
  ff::Node* node = &held->GetNode();
  auto& tw = ff::Tweens();
  // The tilt of 15 degrees is reached at 0.15 s; the swing back passes through to 7.5 degrees on
  // the other side by 0.35 s, and the stack is level at 0.5 s.
  tw.LocalRotate(node, r, 0.15f).SetEase(ff::Ease::InOutQuad).OnComplete([] {
    if (GameAudioManager* audio = Audio()) audio->PlayShake();
  });
  tw.LocalRotate(node, {0, 0, 0}, 0.15f).SetDelay(0.15f).SetEase(ff::Ease::OutQuad);
  tw.LocalRotate(node, -r * 0.5f, 0.1f).SetDelay(0.25f).SetEase(ff::Ease::Linear);
  tw.LocalRotate(node, {0, 0, 0}, 0.1f).SetDelay(0.4f).SetEase(ff::Ease::Linear);
}

void GameManager::SettleRoot(FoodController& root) {
  ff::Node& node = root.GetNode();
  ff::Tweens().KillTarget(&node);
  // initLocalPosition is relative to foodRoot. A piece under another parent keeps its pose, since
  // that position would put it in the wrong place.
  if (node.Parent() == gameUI.foodRoot) {
    node.SetLocalPosition(root.initLocalPosition);
    node.SetLocalEulerAngles({0, 0, 0});
  }
  // Undoes a landing bump stopped partway, which could leave the root up to 5% too large.
  node.SetLocalScale({1, 1, 1});
}

// ---------------------------------------------------------------------------------------
// The flip

void GameManager::FlipHoldFood(MoveDirection slipDirect, FoodController* a) {
  FoodController* h = HoldModel::Instance().Controller();
  // Never under the lock: settling the two stacks would stop a take-back's tweens, and
  // with them the lock release and the undo record's update at its end.
  if (!h || !a || h == a || !AcceptsInput()) return;
  // Held until FlipFoodComplete lowers it at the end of the sequence.
  SetLockCnt(LockCnt() + 1);
  const ff::Vec3 r = FlipRotation(slipDirect);
  // Both stacks must be at rest before h changes parent: its local position under a is read for
  // the path below.
  SettleRoot(*h);
  SettleRoot(*a);
  ff::Node& hNode = h->GetNode();
  ff::Node& aNode = a->GetNode();
  hNode.SetParent(&aNode, true);

  // Face on face for any thicknesses: the far face of h's turned stack (its former top)
  // meets the top face of a's stack. Pieces are centred on their origin.
  const float zp = 0.5f * a->height - a->heightTotal - h->heightTotal + 0.5f * h->height;
  const ff::Vec3 p(0, 0, zp);
  const ff::Vec3 m = (hNode.LocalPosition() + p) * 0.5f;
  // Clears both stacks by 0.5 while h turns: two pieces of 0.2 lift it to z = -0.9.
  const float zLift = -(h->heightTotal + a->heightTotal + 0.5f);

  // The records change now, ahead of the animation. h takes a's cell first, then the event moves
  // the pieces h carries; AddUnDoFoodList comes last because it looks for neighbours by these
  // cells.
  h->Flip(*a);
  a->ReceiveFlippedStack(*h);
  GameEventManager::SendOnFoodFlipEvent(*a->initRowCol, *h->initRowCol);
  AddUnDoFoodList(h, a);

  auto& tw = ff::Tweens();
  // The lift takes the first step, the rotation ends after two, and the landing at p ends after
  // three. The sequence is bound to h's node, so SettleRoot on h would stop it.
  ff::Sequence seq = tw.Sequence().SetTarget(&hNode);
  seq.Join(tw.LocalMoveZ(&hNode, zLift, kFlipStep).SetEase(ff::Ease::Linear));
  seq.Join(tw.LocalMove(&hNode, {m.x, m.y, zLift}, kFlipStep).SetDelay(kFlipStep).SetEase(ff::Ease::Linear));
  seq.Join(tw.LocalRotate(&hNode, r, 2 * kFlipStep).SetEase(ff::Ease::Linear));
  seq.Join(tw.LocalMove(&hNode, p, 2 * kFlipStep).SetDelay(kFlipStep).SetEase(ff::Ease::Linear));

  // AddUnDoFoodList has just decided this. The stack gets a parent node of its own that can rise
  // towards the plate while h is still turning: h's tweens are local to a, so the two motions do
  // not disturb each other.
  if (PassGame()) {
    ff::Node* parent = aNode.Parent();
    ff::Node* stack = parent ? parent->CreateChild("foodRoot") : nullptr;
    if (stack) {
      stack->SetPosition(aNode.Position());
      if (gameUI.plateRoot) gameUI.plateRoot->SetFoodRoot(stack);
      aNode.SetParent(stack, true);
      FlipFoodCompletePassGame(stack, seq);
    }
  }
  h->DisableNewLabel();
  a->DisableNewLabel();

  auto move = std::make_shared<FlipMove>(FlipMove{h, a, p});
  seq.OnComplete([this, move] {
    FoodController* aim = move->aim.Get();
    if (!aim) return;
    // The steps that follow read the moved piece from HoldModel, so it is set to the one this flip
    // began with.
    HoldModel::Instance().SetFood(move->hold.Get() ? &move->hold->GetNode() : nullptr);
    FlipFoodComplete(aim, move->aimPosition);
  });
}

// Records a move and judges the board after it. The newest move is at the back, which is the order
// the take-backs need.
void GameManager::AddUnDoFoodList(FoodController* food, FoodController* aim) {
  level->UnDoFoodList().push_back(food);
  for (FoodController* f : level->FoodList())
    if (f->enableFlip && !CheckFoodEnableSlip(*f)) f->enableFlip = false;
  const auto& list = level->FoodList();
  const bool stuck = std::none_of(list.begin(), list.end(), [](const FoodController* f) { return f->enableFlip; });
  // Joining n pieces into one stack takes n - 1 flips, so 6 pieces are done after 5 recorded
  // moves. The moved root ends outermost and the target root is at the base, so when both are
  // covers they close the two ends.
  if (stuck && list.size() == level->UnDoFoodList().size() + 1 && food->type == FoodType::COVER &&
      aim->type == FoodType::COVER) {
    level->SetPassGame(true);
    GameEventManager::SendOnGamePassEvent();
  }
  if (LvId() <= ApplicationModel::GameLearnMaxLevel) LearnStop();
  HudInteractableUnDo(true);
}

// A piece in any of the four side cells will do, whether root or carried; diagonal cells do not
// count.
bool GameManager::CheckFoodEnableSlip(const FoodController& piece) const {
  if (!piece.currentRowCol) return false;
  const RowColModel c = *piece.currentRowCol;
  const RowColModel around[4] = {c.Left(), c.Right(), c.Up(), c.Down()};
  for (const FoodController* f : level->FoodList()) {
    if (!f->currentRowCol) continue;
    for (const RowColModel& n : around)
      if (*f->currentRowCol == n) return true;
  }
  return false;
}

void GameManager::FlipFoodComplete(FoodController* a, ff::Vec3 aimPosition) {
  ff::Node& aNode = a->GetNode();
  // The landing point is local to a, so it is turned into a world position for the effect.
  if (gameUI.gameEffects) gameUI.gameEffects->PlayEffectFlip(aNode.TransformPoint(aimPosition));
  // The bump is left out on a pass, when the stack is already on its way to the plate.
  if (!PassGame()) {
    ff::Tweens().Scale(&aNode, 1.05f, 0.1f);
    ff::Tweens().Scale(&aNode, 1.0f, 0.1f).SetDelay(0.1f);
  }
  // Lowered before the rest, since a forced take-back below raises the lock again for itself.
  SetLockCnt(LockCnt() - 1);
  FoodController* h = HoldModel::Instance().Controller();
  CheckAndFlyFoodObtainKey(a, h);
  HapticsGate::MediumImpact();
  if (GameAudioManager* audio = Audio()) audio->PlayFlip();
  if (!PassGame()) FlipFoodCompleteNormal(a);
}

void GameManager::CheckAndFlyFoodObtainKey(FoodController* aimFood, FoodController* holdFood) {
  // The target's key is taken first; if both roots carry one, the other stays for a later flip.
  FoodController* k = aimFood && aimFood->isKeyFood ? aimFood : holdFood && holdFood->isKeyFood ? holdFood : nullptr;
  if (!k) return;
  if (k->key) k->key->SetActive(false);
  // Cleared so the same key is not counted again: a take-back does not remove it. The keys are
  // gathered on the level and reach the player in GamePassOption, so a skipped level gives none.
  k->isKeyFood = false;
  level->SetObtainKey(level->ObtainKey() + 1);
  if (ff::Camera* camera = BoardCamera()) HudFlyKey(camera->WorldToScreenPoint(k->GetNode().Position()));
}

void GameManager::FlipFoodCompleteNormal(FoodController* a) {
  if (LvId() > ApplicationModel::GameLearnMaxLevel) return;
  FoodController* h = HoldModel::Instance().Controller();
  // Past the tutorial levels the early return above leaves such a stack lying until the player
  // takes it back.
  if (h && a && h->type == FoodType::COVER && a->type == FoodType::COVER && !level->UnDoFoodList().empty()) {
    // A stack closed by both covers that is not the whole level: taken back at once.
    SetLockCnt(LockCnt() + 1);
    RollBackFood(level->UnDoFoodList().back(), [this] {
      RemoveLastUnDoFoodList();
      LearnPlayHint();
      SetLockCnt(LockCnt() - 1);
    });
    return;
  }
  LearnPlayHint();
}

// ---------------------------------------------------------------------------------------
// Take-backs, reset, skip

void GameManager::RollBackFood(FoodController* p, std::function<void()> callBack) {
  if (!p) return;
  SetLockCnt(LockCnt() + 1);
  FoodController* a = ByInitCell(level->FoodList(), p->parentRowCol);
  // A piece already rolled back has its own cell as parent, so it finds itself here. Each refusal
  // restores the lock count and skips the callback; ResetOption detects it by the unchanged count.
  if (!a || a == p || !p->currentRowCol || !gameUI.foodRoot) {
    SetLockCnt(LockCnt() - 1);
    return;
  }
  // Read before RollbackFlip, which makes the two cells equal and would lose the direction.
  const MoveDirection dir = p->initRowCol->GetDirectWithSelf(*p->currentRowCol);
  ff::Node& node = p->GetNode();
  SettleRoot(*a);  // a bump still running would skew the pose read below
  const ff::Vec3 e = node.LocalEulerAngles();
  ff::Vec3 v(0);
  switch (dir) {
    case MoveDirection::LEFT: v = ff::Vec3(0, 180, 0) + e; break;
    case MoveDirection::RIGHT: v = ff::Vec3(0, -180, 0) + e; break;
    case MoveDirection::UP: v = {-180, 0, 0}; break;
    case MoveDirection::DOWN: v = {180, 0, 0}; break;
    case MoveDirection::UNKNOWN: break;
  }
  // Back under the board's root, so the height read next and the home position are in the same
  // space.
  node.SetParent(gameUI.foodRoot, true);
  node.SetLocalScale({1, 1, 1});
  const float g = node.LocalPosition().z;
  const ff::Vec3 home = p->initLocalPosition;
  p->RollbackFlip();
  // The stack gives back the same thickness it took, as p's own total has not changed since the
  // flip.
  a->ReleaseFlippedStack(*p);

  auto& tw = ff::Tweens();
  const ff::Vec3 now = node.LocalEulerAngles();
  // Half of the turn in the first 0.15 s, the rest in the second. The rotation ends together with
  // the final drop, at 0.225 + 0.075 = 0.3 s.
  tw.LocalRotate(&node, now + v * 0.5f, 0.15f).SetEase(ff::Ease::Linear);
  tw.LocalRotate(&node, {0, 0, 0}, 0.15f).SetDelay(0.15f).SetEase(ff::Ease::Linear);
  tw.LocalMove(&node, {home.x, home.y, g - p->height}, 0.15f).SetEase(ff::Ease::Linear);
  tw.LocalMove(&node, {home.x, home.y, home.z - 0.5f}, 0.15f).SetDelay(0.15f).SetEase(ff::Ease::Linear);
  auto done = std::make_shared<std::function<void()>>(std::move(callBack));
  tw.LocalMove(&node, home, 0.075f).SetDelay(0.225f).SetEase(ff::Ease::Linear).OnComplete([this, done] {
    HapticsGate::MediumImpact();
    if (GameAudioManager* audio = Audio()) audio->PlayFlip();
    // Runs before the lock falls, so the undo list is already shorter when input is accepted
    // again.
    if (*done) (*done)();
    SetLockCnt(LockCnt() - 1);
  });
}

void GameManager::RemoveLastUnDoFoodList() {
  auto& undo = level->UnDoFoodList();
  if (!undo.empty()) undo.pop_back();
  // The counterpart of AddUnDoFoodList: pieces that have a neighbour again may flip. The cells
  // must already be rolled back when this is called.
  for (FoodController* f : level->FoodList())
    if (!f->enableFlip && CheckFoodEnableSlip(*f)) f->enableFlip = true;
  if (undo.empty()) HudInteractableUnDo(false);
}

void GameManager::UNDOOption() {
  if (level->UnDoFoodList().empty() || !AcceptsInput()) return;
  // Bridges the call only. RollBackFood takes a lock of its own that lasts through the animation,
  // so the count drops to that one afterwards.
  SetLockCnt(LockCnt() + 1);
  if (LvId() <= ApplicationModel::GameLearnMaxLevel) LearnStop();
  RollBackFood(level->UnDoFoodList().back(), [this] {
    RemoveLastUnDoFoodList();
    if (LvId() <= ApplicationModel::GameLearnMaxLevel) LearnPlayHint();
  });
  SetLockCnt(LockCnt() - 1);
}

ff::Routine GameManager::ResetOption() {
  if (level->UnDoFoodList().empty() || !AcceptsInput()) {
    co_await ff::WaitFrame{};
    co_return;
  }
  // The reset holds the lock from its first take-back to its last, so no touch (and no
  // second reset) slips into the frame between two of them.
  LevelModel* playing = level.get();
  SetLockCnt(LockCnt() + 1);
  while (!level->UnDoFoodList().empty()) {
    auto finished = std::make_shared<bool>(false);
    // RollBackFood leaves the lock raised when it starts an animation. An equal count afterwards
    // means it refused and its callback will not come, so waiting would never end.
    const int32_t before = LockCnt();
    RollBackFood(level->UnDoFoodList().back(), [this, finished] {
      RemoveLastUnDoFoodList();
      *finished = true;
    });
    if (LockCnt() == before) break;  // nothing to take back to
    // Named, not a temporary: GCC 12 mishandles a temporary awaitable holding a capturing
    // lambda inside this loop (a crash on the second take-back in optimised builds).
    ff::WaitUntil tookBack{[finished] { return *finished; }};
    co_await tookBack;
    // The lock is not lowered here: it was taken on the old model, and the new one has a count of
    // its own.
    if (level.get() != playing) co_return;  // the level was replaced under the reset
  }
  SetLockCnt(LockCnt() - 1);
  if (LvId() <= ApplicationModel::GameLearnMaxLevel) LearnPlayHint();
  StatisticsController::LogEvent("game_reset_button_click", AttributeMap{{"stage", Stage(LvId())}});
}

void GameManager::SkipLevel() {
  level->SetPassGame(true);
  ApplicationModel::IncreaseStepPassLevel();
  ApplicationModel::showSurpriseGiftLastPassLevelCnt -= 1;
  // Logged before StartGame, which replaces the model that holds the level number and the start
  // time.
  StatisticsController::LogEvent("game_finish", AttributeMap{{"stage", Stage(LvId())},
                                                             {"status", std::string("skip")},
                                                             {"time", EngineTime() - level->StartGameTime()}});
  LearnStop();
  // The pieces go while the old list still knows them; StartGame begins with an empty one.
  DestroyPieces();
  StartGame();
}

void GameManager::DestroyPieces() {
  for (FoodController* f : level->FoodList()) ff::Node::Destroy(&f->GetNode());
  level->FoodList().clear();
  level->UnDoFoodList().clear();
}

// Take-backs shorten the list, so this counts the moves in effect, not the swipes made.
int32_t GameManager::MovesMade() const { return static_cast<int32_t>(level->UnDoFoodList().size()); }

// ---------------------------------------------------------------------------------------
// Completion

void GameManager::FlipFoodCompletePassGame(ff::Node* root, ff::Sequence flipSequence) {
  // The routine first waits for the flip to end. Meanwhile the tweens below tilt the stack and
  // raise it to half a unit under the plate's final height.
  StartRoutine(MoveUpFood(root, flipSequence));
  const float y = passGamePlateMovePosition.y;
  if (PlateController* plate = gameUI.plateRoot) {
    ff::Node& node = plate->GetNode();
    node.SetPosition({root->Position().x, PlateStartY(node.Position().z), node.Position().z});
    node.SetActive(true);
  }
  const ff::Vec3 at = root->Position();
  ff::Tweens().Rotate(root, {30, 0, 0}, 0.5f);
  ff::Tweens().Move(root, {at.x, y - 0.5f, at.z}, 0.65f);
}

float GameManager::PlateStartY(float plateZ) const {
  // Out of view below the board: y = -5, or lower when the camera sees further down.
  float y = -5;
  ff::Camera* camera = gameUI.gameSceneCamera ? gameUI.gameSceneCamera->_Camera() : nullptr;
  if (camera && !camera->Orthographic()) {
    const ff::Vec3 eye = camera->GetNode().Position();
    // Half of the height seen at the plate's depth. With a 60 degree view, 10 units away and the
    // eye at y = 0, that is about 5.77, so the plate starts at -6.77 instead of -5.
    const float halfHeight = std::tan(glm::radians(camera->FieldOfView() * 0.5f)) * std::abs(plateZ - eye.z);
    y = std::min(y, eye.y - halfHeight - 1.0f);
  }
  return y;
}

ff::Routine GameManager::MoveUpFood(ff::Node* root, ff::Sequence flipSequence) {
  // The stack can be destroyed while the routine waits, for instance when ResetGame clears it.
  const ff::Weak<ff::Node> rootAlive(root);
  while (flipSequence.IsActive()) co_await ff::WaitEndOfFrame{};
  PlateController* plate = gameUI.plateRoot;
  if (!plate || !rootAlive) co_return;
  if (GameAudioManager* audio = Audio()) audio->PlayWin();
  const float y = passGamePlateMovePosition.y;
  const ff::Vec3 P = plate->InitPosition();
  ff::Node* plateNode = &plate->GetNode();
  auto& tw = ff::Tweens();
  ff::Sequence open = tw.Sequence().SetTarget(plateNode);
  open.Join(tw.Rotate(plateNode, {30, 0, 0}, 0.3f));
  open.Join(tw.Move(plateNode, {root->Position().x, y, P.z}, 0.3f));
  // Must come before the loop: it makes the pieces direct children of root, ordered from the far
  // end towards the viewer, and the offsets below rely on that index.
  SortFoodList(root);
  auto& list = level->FoodList();
  for (size_t k = list.size(); k-- > 0;) {
    FoodController* f = list[k];
    ff::Node* n = &f->GetNode();
    const float i = static_cast<float>(k);
    // Fans the stack out towards the viewer with 0.35 more between neighbours. With P.z = 0, piece
    // 0 moves by 0.8 and piece 4 by 1.4 + 0.8 = 2.2.
    open.Join(tw.LocalMoveZ(n, n->LocalPosition().z - (0.35f * i + 0.8f - P.z), 0.3f).SetEase(ff::Ease::OutSine));
    // Saved before the tilt, so the closing step can turn the piece back to it.
    f->flipRotate = n->LocalEulerAngles();
    const ff::Vec3 fr = f->flipRotate;
    // A half turn about y reverses the piece's own x axis, so the tilt changes sign: a yaw of 0
    // adds 30 and a yaw of 180 subtracts it.
    open.Join(tw.LocalRotate(n, {fr.y < 90 ? fr.x + 30 : fr.x - 30, fr.y, fr.z}, 0.3f));
  }
  open.OnComplete([this, rootAlive] {
    PlateController* pl = gameUI.plateRoot;
    ff::Node* root = rootAlive.Get();
    if (!pl || !root) return;
    const float yy = passGamePlateMovePosition.y;
    const ff::Vec3 p0 = pl->InitPosition();
    ff::Node* plateN = &pl->GetNode();
    // From here on the stack travels with the plate.
    root->SetParent(plateN, true);
    auto& t = ff::Tweens();
    ff::Sequence close = t.Sequence().SetTarget(plateN);
    const auto& pieces = level->FoodList();
    for (size_t k = 0; k < pieces.size(); ++k) {
      ff::Node* n = &pieces[k]->GetNode();
      const float i = static_cast<float>(k);
      const float d = 0.025f * i + 0.3f;
      // Takes back the 0.35 per piece, so the pieces touch again as before. What remains of both
      // moves is P.z - 0.2, the same for the whole stack. Later pieces take 0.025 s longer each,
      // so the stack closes from the plate upwards.
      close.Join(t.LocalMoveZ(n, 0.35f * i + 0.6f + n->LocalPosition().z, d).SetEase(ff::Ease::InQuad));
      close.Join(t.LocalRotate(n, pieces[k]->flipRotate, d));
    }
    const float n = static_cast<float>(pieces.size());
    // Lasts as long as the last piece's fall: with 5 pieces, 0.1 + 0.3 = 0.4 s.
    close.Join(t.Move(plateN, {0, yy, p0.z}, 0.025f * (n - 1) + 0.3f).SetEase(ff::Ease::Linear));
    close.OnComplete([this, rootAlive] {
      PlateController* pl2 = gameUI.plateRoot;
      ff::Node* root = rootAlive.Get();
      if (!pl2 || !root) return;
      GameEventManager::SendOnFoodLoadFinishedEvent();
      const float y2 = passGamePlateMovePosition.y;
      const ff::Vec3 p1 = pl2->InitPosition();
      ff::Node* pn = &pl2->GetNode();
      auto& t2 = ff::Tweens();
      // Tagged with an id so that the last bite can stop this turn if it is still running.
      ff::Sequence turn = t2.Sequence().SetId(kPlateTurnId).SetTarget(pn);
      turn.Join(t2.PunchScale(root, {0, 0, -0.1f}, 1.0f, 6, 0));
      turn.Join(t2.Move(pn, {0, y2 + 0.7f, p1.z - 1}, 1.5f));
      turn.Join(t2.Rotate(pn, {45, 0, 135}, 1.5f));
    });
  });
}

// Flips leave the pieces nested in one another. This orders them by world z, farthest from the
// viewer first, and hangs them side by side under parent, so that moving one no longer drags
// others with it.
void GameManager::SortFoodList(ff::Node* parent) {
  auto& list = level->FoodList();
  std::stable_sort(list.begin(), list.end(), [](const FoodController* a, const FoodController* b) {
    return a->GetNode().Position().z > b->GetNode().Position().z;
  });
  for (size_t i = list.size(); i-- > 0;) {
    list[i]->GetNode().SetParent(parent, true);
    list[i]->order = static_cast<int32_t>(i);
  }
}

void GameManager::ClipFood(int32_t clipStep) {
  PlateController* plate = gameUI.plateRoot;
  if (!plate) return;
  auto& tw = ff::Tweens();
  tw.Kill(kClipScaleId);
  if (GameAudioManager* audio = Audio()) audio->PlayEatCrunch();
  ff::Node* node = &plate->GetNode();
  tw.Scale(node, 1.2f, 0.1f).SetEase(ff::Ease::OutQuad).SetId(kClipScaleId);
  // The plate swells for 0.1 s and shrinks for 0.1 s; the bite itself shows at the end of that.
  tw.Scale(node, 1.0f, 0.1f).SetDelay(0.1f).SetEase(ff::Ease::InQuad).SetId(kClipScaleId).OnComplete([this, clipStep] {
    BiteStep(clipStep);
  });
}

void GameManager::BiteStep(int32_t clipStep) {
  PlateController* plate = gameUI.plateRoot;
  if (!plate) return;
  for (FoodController* f : level->FoodList()) f->Clip(clipStep);
  ff::Node* node = &plate->GetNode();
  // Smaller z is towards the viewer, which puts the effect on top of the stack, not at the plate.
  if (gameUI.gameEffects) gameUI.gameEffects->PlayEffectEatFood(node->Position() - ff::Vec3(0, 0, MaxHeightTotal()));
  // The first two bites end here; the third has emptied the plate and starts the closing spin.
  if (clipStep != 3) return;
  auto& tw = ff::Tweens();
  tw.Kill(kPlateTurnId);
  if (GameAudioManager* audio = Audio()) audio->PlayPlateWobble();
  const float y = passGamePlateMovePosition.y;
  const ff::Vec3 P = plate->InitPosition();
  tw.Move(node, {node->Position().x, y, P.z}, 0.5f);
  if (ff::Node* mesh = plate->Mesh()) {
    const ff::Vec3 e = mesh->LocalEulerAngles();
    // Fifteen swings that die down from -15 degrees to -1, one starting every 0.2 s. The last ends
    // at 3.2 s, after the 2.5 s spin, so ResetGame also stops the mesh's tweens.
    for (int k = 0; k < 15; ++k) {
      tw.LocalRotate(mesh, {e.x, static_cast<float>(k - 15), e.z}, 0.2f).SetDelay(0.2f * k).SetEase(ff::Ease::Linear);
      tw.LocalRotate(mesh, {e.x, 0, e.z}, 0.2f).SetDelay(0.2f * k + 0.2f).SetEase(ff::Ease::Linear);
    }
  }
  const ff::Vec3 r = node->LocalEulerAngles();
  // 1320 degrees is three full turns and 240 more, so the rotation needs the mode that goes beyond
  // 360 rather than the short way round.
  tw.LocalRotate(node, {r.x, r.y, 1320}, 2.5f, ff::RotateMode::FastBeyond360).OnComplete([this] { GamePassOption(); });
}

void GameManager::GamePassOption() {
  UserDataModel& user = ApplicationModel::User();
  // Added before the next screen is chosen: 2 keys plus 1 from this level make 3, which opens the
  // key reward page.
  user.SetKeyCount(user.KeyCount() + level->ObtainKey());
  ApplicationModel::IncreaseStepPassLevel();
  ApplicationModel::showSurpriseGiftLastPassLevelCnt -= 1;
  StatisticsController::LogEvent("game_finish", AttributeMap{{"stage", Stage(LvId())},
                                                             {"status", std::string("normal")},
                                                             {"time", EngineTime() - level->StartGameTime()}});
  // Called while LvId still names the passed level; NextScreenAfterPass may replace the model at
  // once.
  if (onLevelPassed) onLevelPassed(LvId());
  NextScreenAfterPass();
}

void GameManager::NextScreenAfterPass() {
  if (ff::App* app = ff::App::CurrentOrNull(); app && app->QuitRequested()) return;
  // Exactly one screen opens; each leads on until the level-complete screen starts the
  // next level. A scene built without the screens goes straight on.
  PageManager* pages = PageManager::Instance();
  BriskADManager* ads = BriskADManager::Instance();
  // The order sets the priority. A gift that is due but has no rewarded ad ready falls through to
  // the pass page, and its counter is left as it is here, so later passes can try again.
  if (pages && pages->keyRewardPage && ApplicationModel::User().KeyCount() > 2)
    pages->keyRewardPage->Open();
  else if (pages && pages->surpriseGiftPage && ApplicationModel::showSurpriseGiftLastPassLevelCnt <= 0 && ads &&
           ads->IsRewardReady("surprise_gift", "default"))
    pages->surpriseGiftPage->Open();
  else if (pages && pages->gamePassPage)
    pages->gamePassPage->Open();
  else
    StartGame();
}

// ---------------------------------------------------------------------------------------
// Tutorial hint

bool GameManager::CheckLearnAndSetStartAndEnd(FoodController*& start, FoodController*& end) const {
  std::vector<FoodController*> roots;
  for (FoodController* f : level->FoodList())
    if (f->type == FoodType::NORMAL && f->IsRoot()) roots.push_back(f);
  // No food is a root any more, so the remaining hint is to bring the two covers together. A level
  // without exactly two of them gets none.
  if (roots.empty()) {
    std::vector<FoodController*> covers;
    for (FoodController* f : level->FoodList())
      if (f->type == FoodType::COVER) covers.push_back(f);
    if (covers.size() != 2) return false;
    start = covers[0];
    end = covers[1];
    return true;
  }
  // The first match wins, by piece order and then left, right, up, down, so the same board gives
  // the same hint.
  for (FoodController* c : roots) {
    for (MoveDirection d : {MoveDirection::LEFT, MoveDirection::RIGHT, MoveDirection::UP, MoveDirection::DOWN}) {
      if (CheckEnableFlipLearnStartSpecifyDirectNeighbor(d, c, end)) {
        start = c;
        return true;
      }
    }
  }
  return false;
}

bool GameManager::CheckEnableFlipLearnStartSpecifyDirectNeighbor(MoveDirection direct, const FoodController* start,
                                                                 FoodController*& end) const {
  if (!start || !start->currentRowCol || direct == MoveDirection::UNKNOWN) return false;
  const RowColModel s = *start->currentRowCol;
  FoodController* e = RootAt(s.Neighbour(direct));
  if (!e) return false;
  const RowColModel n = *e->currentRowCol;
  for (const RowColModel& c : {n.Left(), n.Right(), n.Up(), n.Down()}) {
    // The target needs another root beside it, so the joined stack can still move or be moved
    // onto. In a row A B C, A onto B is fine because of C; with just A and B there is no hint and
    // end stays untouched.
    if (c != s && RootAt(c)) {
      end = e;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// The HUD and the tutorial hand

void GameManager::LearnStop() {
  if (gameLearn) gameLearn->StopPlayLearn();
}

void GameManager::LearnPlayHint() {
  // Looks the pair up afresh, so after a move or a take-back the hand shows a flip that fits the
  // present board.
  if (LvId() > ApplicationModel::GameLearnMaxLevel || !gameLearn) return;
  FoodController* start = nullptr;
  FoodController* end = nullptr;
  if (CheckLearnAndSetStartAndEnd(start, end)) gameLearn->PlayLearn(start, end);
}

void GameManager::HudInteractableUnDo(bool on) {
  // Without a page manager or a game page the call does nothing, so the board also runs in a scene
  // that has no HUD.
  if (PageManager* pages = PageManager::Instance(); pages && pages->gamePage) pages->gamePage->InteractableUnDo(on);
}

void GameManager::HudFlyKey(ff::Vec3 screenPosition) {
  if (PageManager* pages = PageManager::Instance(); pages && pages->gamePage) pages->gamePage->FlyKey(screenPosition);
}

/*
 * Turns the next level record into pieces on the board. StartGame makes and locks a fresh record,
 * ResetGame clears the plate, and then, directly or after WaitForInterShow,
 * StartGameShowInterCallback lays out the pieces, places the key and starts the tutorial timer.
 * The order matters: the key's piece is chosen from the list that ArrangeFood fills, and the drop
 * delay must be zeroed before InitFood adds to it.
 */
#include "game/LevelSetup.h"

#include <vector>

#include "board/EndlessLevels.h"
#include "board/FoodController.h"
#include "board/GameCameraRoot.h"
#include "board/PlateController.h"
#include "core/Log.h"
#include "game/CompletionSequence.h"
#include "game/GameManager.h"
#include "game/HoldModel.h"
#include "game/TutorialHand.h"
#include "model/ApplicationModel.h"
#include "model/GameEventManager.h"
#include "model/UserDataModel.h"
#include "platform/App.h"
#include "scene/Node.h"
#include "scene/Resources.h"
#include "services/ads/BriskADManager.h"
#include "services/analytics/StatisticsController.h"
#include "tween/TweenManager.h"

void LevelSetup::StartGame() {
  if (ApplicationModel::levelDataList.empty()) {
    ff::Log::Error("GameManager: no level to play");
    return;
  }
  LevelModel& level = gm.BeginLevel();
  level.SetCurrentLevelData(EndlessLevels::NextLevel());
  level.SetLvId(level.CurrentLevelData().lvId);
  // Keeps the board locked through a possible interstitial wait. ArrangeFood's LockForSetUp sets
  // the count rather than adding to it, so it takes this lock over: with no page open the count
  // goes 1, 1, then 0.
  gm.SetLockCnt(gm.LockCnt() + 1);
  level.SetStartGameTime(GameManager::ClockTime());
  HoldModel::Instance().isHold = false;

  ResetGame();
  GameEventManager::SendOnGameStartEvent(gm.LvId());

  BriskADManager* ads = BriskADManager::Instance();
  if (ApplicationModel::User().PassLevel() < 2 || !ads || ads->AdRemoved() || !ads->IsInterReady(kAdPosition, kGameType)) {
    StartGameShowInterCallback();
  } else {
    gm.StartRoutine(WaitForInterShow([this] { StartGameShowInterCallback(); }));
  }
}

void LevelSetup::ResetGame() {
  const GameUIModel& ui = gm.gameUI;
  if (ui.foodRoot) ui.foodRoot->SetPosition({0, 0, 0});
  if (ui.gameSceneCamera) ui.gameSceneCamera->ResetOption();
  if (PlateController* plate = ui.plateRoot) {
    ff::Node& node = plate->GetNode();
    // Tweens go first, or a running one would overwrite the transforms reset below. The turn
    // sequence also punches the stack's scale, so it must stop before that stack is destroyed.
    ff::Tweens().KillTarget(&node);
    ff::Tweens().Kill(CompletionSequence::kClipScaleId);
    ff::Tweens().Kill(CompletionSequence::kPlateTurnId);
    node.SetLocalEulerAngles({0, 0, 0});
    node.SetLocalScale({1, 1, 1});
    if (ff::Node* mesh = plate->Mesh()) {
      ff::Tweens().KillTarget(mesh);
      mesh->SetLocalEulerAngles({0, 0, 0});
    }
    node.SetActive(false);
    if (ff::Node* stack = plate->FoodRoot()) ff::Node::Destroy(stack);
    plate->SetFoodRoot(nullptr);
  }
}

// The callback comes after both 0.3-second waits whether or not an ad manager is still there, so
// the level is laid out either way.
ff::Routine LevelSetup::WaitForInterShow(std::function<void()> callback) {
  if (gm.gameUI.adBreak) gm.gameUI.adBreak->SetActive(true);
  co_await ff::WaitSeconds{0.3f};
  if (BriskADManager* ads = BriskADManager::Instance()) ads->ShowInter(kAdPosition, kGameType);
  if (gm.gameUI.adBreak) gm.gameUI.adBreak->SetActive(false);
  co_await ff::WaitSeconds{0.3f};
  if (callback) callback();
}

void LevelSetup::StartGameShowInterCallback() {
  gm.foodToLandDelayTime = 0;
  ArrangeFood();
  SetKeyPosition();
  gm.Tutorial().StartTimer();
  StatisticsController::LogEvent("game_start", AttributeMap{{"stage", gm.Stage()}});
}

void LevelSetup::ArrangeFood() {
  LevelModel& level = gm.Level();
  level.FoodList().clear();
  level.UnDoFoodList().clear();
  level.BoardsBefore().clear();
  gm.LockForSetUp();

  // The rules lay the record out (columns empty in every row and rows without a piece
  // dropped); the pieces follow them, row by row, left to right.
  level.Board() = BoardState::FromLayout(level.CurrentLevelData().arrange2DList);
  const BoardState& board = level.Board();
  const int32_t cols = board.Cols();
  const int32_t rowCount = board.Rows();
  if (gm.gameUI.gameSceneCamera) gm.gameUI.gameSceneCamera->ChangeCameraRootByCol(cols);
  for (const BoardCell cell : board.OccupiedCells()) {
    // Centres the grid on the board root, one unit per cell: with 3 columns and 2 rows, row 0,
    // column 0 lands at (-1, 0.5) and row 1, column 2 at (1, -0.5).
    const ff::Vec3 position(cell.col + 0.5f - cols / 2.0f, rowCount / 2.0f - cell.row - 0.5f, 0);
    InitFood(board.StackAt(cell).front().code, position, cell.row, cell.col);
  }
  gm.SetLockCnt(gm.LockCnt() - 1);
}

// Label 0 makes a cover, a positive label a food, and a negative one nothing.
void LevelSetup::InitFood(int32_t cubeLabel, ff::Vec3 localPosition, int32_t row, int32_t col) {
  const GameUIModel& ui = gm.gameUI;
  if (cubeLabel < 0 || !ui.foodRoot) return;
  // Staggers the drops by 0.05 seconds: the first piece waits 0.05, the tenth 0.5.
  gm.foodToLandDelayTime += 0.05f;
  bool isNew = false;
  const FoodTemplate food = cubeLabel == 0 ? ApplicationModel::GetCover() : ApplicationModel::GetFood(isNew);
  ff::Node* node = food.Instantiate(ui.foodRoot);
  if (!node) return;  // already reported by the resource loader
  auto* piece = node->GetComponent<FoodController>();
  if (!piece) piece = node->AddComponent<FoodController>();
  ff::Node* label = nullptr;
  if (isNew && !ui.newLabelFoodTemplate.empty()) label = ff::Resources::Instantiate(ui.newLabelFoodTemplate, node);
  piece->InitInGame(RowColModel(row, col), cubeLabel == 0 ? FoodType::COVER : FoodType::NORMAL, localPosition, isNew,
                    label);
  gm.SetMaxHeightTotal(piece->height);
  piece->PlayFoodToLandAnimation(gm.foodToLandDelayTime);
  gm.Level().FoodList().push_back(piece);
}

void LevelSetup::SetKeyPosition() {
  std::vector<FoodController*> normals;
  for (FoodController* f : gm.Level().FoodList())
    if (f->type == FoodType::NORMAL) normals.push_back(f);
  const int32_t lvId = gm.LvId();
  // Remainder 1 with a minimum of 4 selects levels 4, 7, 10 and so on; the minimum is what shuts
  // out level 1.
  if (ApplicationModel::User().KeyCount() > 2 || lvId < 4 || lvId % 3 != 1) return;
  if (normals.empty() || gm.gameUI.keyTemplate.empty()) return;
  // The last food of the layout never gets the key.
  const int i = ff::App::Current().GetRandom().Range(0, static_cast<int>(normals.size()) - 1);
  FoodController* piece = normals[static_cast<size_t>(i)];
  piece->AttachKey(ff::Resources::Instantiate(gm.gameUI.keyTemplate, &piece->GetNode()));
}

#include "game/LevelSetup.h"

#include <algorithm>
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
  gm.LockForSetUp();

  // The level's own copy of the record is trimmed; the catalogue stays as loaded.
  auto& rows = level.CurrentLevelData().arrange2DList;
  std::vector<int32_t> removed;
  for (int32_t c = 0; c < 4; ++c) {
    const bool empty = std::all_of(rows.begin(), rows.end(), [c](const std::vector<int32_t>& row) {
      return c >= static_cast<int32_t>(row.size()) || row[c] < 0;
    });
    if (empty) removed.push_back(c);
  }
  std::vector<std::vector<int32_t>> kept;
  for (auto& row : rows) {
    for (auto it = removed.rbegin(); it != removed.rend(); ++it)
      if (*it < static_cast<int32_t>(row.size())) row.erase(row.begin() + *it);
    if (std::any_of(row.begin(), row.end(), [](int32_t v) { return v >= 0; })) kept.push_back(row);
  }
  rows = kept;

  const int32_t cols = 4 - static_cast<int32_t>(removed.size());
  const int32_t rowCount = static_cast<int32_t>(rows.size());
  if (gm.gameUI.gameSceneCamera) gm.gameUI.gameSceneCamera->ChangeCameraRootByCol(cols);
  for (int32_t r = 0; r < rowCount; ++r) {
    for (int32_t c = 0; c < static_cast<int32_t>(rows[r].size()); ++c) {
      const ff::Vec3 position(c + 0.5f - cols / 2.0f, rowCount / 2.0f - r - 0.5f, 0);
      InitFood(rows[r][c], position, r, c);
    }
  }
  gm.SetLockCnt(gm.LockCnt() - 1);
}

void LevelSetup::InitFood(int32_t cubeLabel, ff::Vec3 localPosition, int32_t row, int32_t col) {
  const GameUIModel& ui = gm.gameUI;
  if (cubeLabel < 0 || !ui.foodRoot) return;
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
  if (ApplicationModel::User().KeyCount() > 2 || lvId < 4 || lvId % 3 != 1) return;
  if (normals.empty() || gm.gameUI.keyTemplate.empty()) return;
  // The last food of the layout never gets the key.
  const int i = ff::App::Current().GetRandom().Range(0, static_cast<int>(normals.size()) - 1);
  FoodController* piece = normals[static_cast<size_t>(i)];
  piece->AttachKey(ff::Resources::Instantiate(gm.gameUI.keyTemplate, &piece->GetNode()));
}

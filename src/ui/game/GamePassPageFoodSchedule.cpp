/*
 * Shows the reward food and moves its progress on by one step per showing. CheckRewardFoodExist
 * chooses the food and builds its model, Show grows the bar and the model from nothing, and the
 * end of the bar's growth starts PlayProcess. That routine stores the new percent, then animates
 * the fill and the counter side by side. When the fill ends with the schedule at 100, the reward
 * offer opens.
 */
#include "ui/game/GamePassPageFoodSchedule.h"

#include <algorithm>
#include <string>

#include "model/ApplicationModel.h"
#include "model/UserDataModel.h"
#include "platform/App.h"
#include "board/FoodController.h"
#include "presentation/LocalText.h"
#include "scene/Node.h"
#include "tween/TweenManager.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "ui/UiTweens.h"
#include "ui/game/GamePassPageFoodReward.h"
#include "ui/pages/PageFood.h"

namespace {
constexpr float kTurnDegreesPerSecond = 40;

bool Owned(int32_t food) {
  const auto& owned = ApplicationModel::User().UnlockFoodList();
  return std::find(owned.begin(), owned.end(), food) != owned.end();
}
}  // namespace

ff::Node* GamePassPageFoodSchedule::Model() const { return PageFood::Shown(foodRoot); }

bool GamePassPageFoodSchedule::CheckRewardFoodExist() {
  const int32_t r = ApplicationModel::User().rewardFoodSchedule->RewardFoodIndex();
  if (r < 0 || static_cast<size_t>(r) >= ApplicationModel::foodList.size()) return false;
  // The same food with its model still standing is not built again; only its ownership can have
  // changed.
  if (r == rewardFoodIndex && Model()) return !Owned(r);
  if (Owned(r)) return false;
  rewardFoodIndex = r;
  InitFood();
  return true;
}

void GamePassPageFoodSchedule::InitFood() {
  rewardFood = PageFood::Show(foodRoot, rewardFoodIndex, ApplicationModel::UI_LAYER);
  if (rewardFood) {
    rewardFood->InitInGamePassPage(false);
    ChangeFoodLayer(&rewardFood->GetNode());
  }
}

void GamePassPageFoodSchedule::ChangeFoodLayer(ff::Node* food) {
  if (food) food->SetLayerRecursively(ApplicationModel::UI_LAYER);
}

void GamePassPageFoodSchedule::Show() {
  GetNode().SetActive(true);
  procressRoot->SetLocalScale(ff::Vec3(0));
  ff::Node* model = Model();
  if (model) model->SetLocalScale(ff::Vec3(0));
  ff::Tweens()
      .Scale(procressRoot, 1.0f, 0.3f)
      .SetEase(ff::Ease::InQuad)
      .SetId(kTweenId)
      .OnComplete([this] { StartRoutine(PlayProcess()); });
  // Only the bar's tween starts PlayProcess; a second start from here would advance the schedule
  // twice.
  if (model) ff::Tweens().Scale(model, 1.0f, 0.3f).SetEase(ff::Ease::InQuad).SetId(kTweenId);
}

ff::Routine GamePassPageFoodSchedule::PlayProcess() {
  RewardSchedule& schedule = *ApplicationModel::User().rewardFoodSchedule;
  const int32_t start = schedule.CurrentSchedule();
  procressImage->SetFillAmount(static_cast<float>(start) / 100);
  const auto& increases = ApplicationModel::RewardFoodScheduleIncreaseList;
  // An index past the end repeats the last increase: with three entries, index 5 reads entry 2.
  // The list must not be empty, as clamp needs an upper bound of at least 0.
  const int32_t idx = std::clamp<int32_t>(schedule.CurrentScheduleIdx(), 0, static_cast<int32_t>(increases.size()) - 1);
  // Capped at full: from 90 with an increase of 20 the end is 100, not 110.
  const int32_t end = std::min(start + increases[static_cast<size_t>(idx)], 100);
  // Stored first: leaving the game during the animation keeps the progress.
  schedule.SetCurrentSchedule(end);
  LocalText::Set(percentText, "pass.percent", {{"n", std::to_string(end)}});
  ff::UiTweens::FillAmount(procressImage, static_cast<float>(end) / 100, 0.3f).SetId(kTweenId).OnComplete([this] {
    if (ApplicationModel::User().rewardFoodSchedule->CurrentSchedule() >= 100 && foodReward)
      foodReward->Open(rewardFoodIndex, rewardFood);
  });
  int32_t shown = start;
  // Counts up by two each frame and lands exactly on the end: 20 to 45 shows 22, 24 and so on to
  // 44, then 45. Its length follows the frame rate, while the fill takes 0.3 seconds.
  while (shown < end) {
    shown = std::min(shown + 2, end);
    LocalText::Set(percentText, "pass.percent", {{"n", std::to_string(shown)}});
    co_await ff::WaitFrame{};
  }
}

void GamePassPageFoodSchedule::Update() {
  // About the piece's own axis (its thickness), under the stand's tilt.
  if (ff::Node* model = Model()) {
    // Scaled by the frame time, so a full turn takes 9 seconds at any frame rate.
    const float turn = kTurnDegreesPerSecond * ff::kDeg2Rad * ff::App::Current().GetClock().DeltaTime();
    model->SetLocalRotation(model->LocalRotation() * glm::angleAxis(turn, ff::Vec3(0, 0, 1)));
  }
}

void GamePassPageFoodSchedule::OnDisable() {
  ff::Tweens().Kill(kTweenId);
  StopAllRoutines();
}

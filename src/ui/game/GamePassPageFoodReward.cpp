/*
 * Runs one rewarded-video offer for the schedule's food. Open builds the model, starts the tweens
 * and asks whether a video is ready; if none is, a routine asks again every half second and then
 * takes the loading marker away. Both buttons end in Close, which hides the content and moves the
 * schedule on. The tweens started here share kTweenId, so Close can end them together, the endless
 * pulse included.
 */
#include "ui/game/GamePassPageFoodReward.h"

#include "model/ApplicationModel.h"
#include "presentation/GameAudioManager.h"
#include "board/FoodController.h"
#include "presentation/LocalText.h"
#include "scene/Node.h"
#include "services/ads/BriskADManager.h"
#include "services/analytics/StatisticsController.h"
#include "tween/TweenManager.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "ui/UiTweens.h"
#include "ui/pages/PageFood.h"

namespace {
constexpr const char* kPosition = "car_reward";

bool RewardReady(const char* position) {
  BriskADManager* ads = BriskADManager::Instance();
  return ads && ads->IsRewardReady(position, "default");
}
}  // namespace

void GamePassPageFoodReward::Open(int32_t food, FoodController* scheduleModel) {
  rewardFoodIndex = food;
  rewardFood = scheduleModel;
  InitFood();
  content->SetActive(true);
  ff::TweenManager& tweens = ff::Tweens();
  root->SetLocalScale(ff::Vec3(0));
  tweens.Scale(root, 1.0f, 0.5f).SetEase(ff::Ease::InQuad).SetId(kTweenId);
  ff::Node* obtain = &obtainBtn->GetNode();
  // A pulse killed in mid-swing leaves the button between 1 and 1.1, so a new showing starts again
  // from 1.
  obtain->SetLocalScale(ff::Vec3(1));
  // The delay lets the root finish growing before the button starts to swing.
  tweens.Scale(obtain, 1.1f, 0.5f).SetDelay(0.5f).SetLoops(-1, ff::LoopType::Yoyo).SetId(kTweenId);
  // An index outside the list leaves the name text as it was.
  if (food >= 0 && static_cast<size_t>(food) < ApplicationModel::foodList.size())
    LocalText::Set(foodNameText, "food." + ApplicationModel::foodList[static_cast<size_t>(food)]);
  noThanksText->SetAlpha(0);
  ff::UiTweens::Fade(noThanksText, 1, 0.5f).SetDelay(3).SetId(kTweenId);
  videoLoadRewardReady = RewardReady(kPosition);
  if (!videoLoadRewardReady) {
    loadingRewardAd->SetActive(true);
    checkRewardAdReadyHandle = StartRoutine(CheckRewardAdReady());
    checkStarted_ = true;
  } else {
    loadingRewardAd->SetActive(false);
  }
}

void GamePassPageFoodReward::InitFood() {
  if (FoodController* model = PageFood::Show(foodRoot, rewardFoodIndex, ApplicationModel::UI_LAYER)) {
    model->InitInGamePassPage(true);
    ChangeFoodLayer(&model->GetNode());
  }
}

void GamePassPageFoodReward::ChangeFoodLayer(ff::Node* food) {
  if (food) food->SetLayerRecursively(ApplicationModel::UI_LAYER);
}

ff::Routine GamePassPageFoodReward::CheckRewardAdReady() {
  // Open has just asked, so the loop waits before it asks again.
  while (!videoLoadRewardReady) {
    co_await ff::WaitSeconds{0.5f};
    videoLoadRewardReady = RewardReady("mute");
  }
  loadingRewardAd->SetActive(false);
}

void GamePassPageFoodReward::OnObtainBtnClick() {
  if (!RewardReady("mute")) return;
  if (GameAudioManager* audio = GameAudioManager::Instance()) audio->PlayButton();
  obtainBtn->SetInteractable(false);  // one video per offer
  BriskADManager::Instance()->ShowReward(
      kPosition,
      [this](bool watched) {
        // Only a finished video unlocks the food, and it does so before Close moves the schedule
        // on; Close runs for either outcome.
        if (watched) {
          RewardFoodObtioned();
          ApplicationModel::UnLockFood(rewardFoodIndex);
        }
        Close();
        StatisticsController::LogEvent("game_video_button_click", AttributeMap{{"name", std::string(kPosition)}});
      },
      "default");
}

void GamePassPageFoodReward::RewardFoodObtioned() {
  if (FoodController* model = rewardFood.Get()) model->InitInGamePassPage(true);
}

void GamePassPageFoodReward::OnNoThanksBtnClick() {
  if (GameAudioManager* audio = GameAudioManager::Instance()) audio->PlayButton();
  Close();
}

void GamePassPageFoodReward::Close() {
  // Makes a second call harmless: the schedule moves on once per showing, even if "no thanks" and
  // the video's answer both get here.
  if (!content || !content->ActiveSelf()) return;
  ff::Tweens().Kill(kTweenId);
  content->SetActive(false);
  obtainBtn->SetInteractable(true);
  ApplicationModel::ChangeRewardFoodSchedule();
  // The handle refers to a routine only once Open has had to start the poll.
  if (checkStarted_) StopRoutine(checkRewardAdReadyHandle);
}

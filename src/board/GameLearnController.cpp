/*
 * Animates the tutorial hand as an endless routine, either a swipe between two stacks or taps on a
 * button. The routines start tweens and sleep for as long as these take, while Place, run again on
 * every Update, turns the current world positions into screen points. Starting one kind of hint
 * stops the other, and stopping has to end the routine as well as the tweens it left running.
 */
#include "board/GameLearnController.h"

#include <algorithm>

#include "board/FoodController.h"
#include "render/Camera.h"
#include "scene/Node.h"
#include "tween/TweenManager.h"
#include "ui/RectTransform.h"
#include "ui/Image.h"
#include "ui/UiTweens.h"

namespace {
constexpr ff::Vec3 kFingerOffset{0.1f, -0.35f, 0};  // right of and below the stack's centre
constexpr ff::Color kClear{1, 1, 1, 0};
}  // namespace

void GameLearnController::PlayLearn(const FoodController* start, const FoodController* end) {
  if (!start || !end) return;
  if (_playLearnRoutine) StopPlayLearn();
  tapTarget_ = nullptr;
  if (learnRoot) learnRoot->SetActive(true);
  // Lifts the finger clear of the taller stack: totals of 0.2 and 0.6 put it 0.7 nearer the
  // viewer.
  const float b = std::max(start->heightTotal, end->heightTotal) + 0.1f;
  learnFingerStartPos = start->GetNode().Position() + kFingerOffset + ff::Vec3(0, 0, -b);
  learnFingerEndPos = end->GetNode().Position() + kFingerOffset + ff::Vec3(0, 0, -b);
  startWorld_ = learnFingerStartPos;
  endWorld_ = learnFingerEndPos;
  Place();
  // Set before the routine starts, because its loop runs only while this is true.
  enableShowLearn = true;
  _playLearnRoutine = StartRoutine(HandLoop());
}

void GameLearnController::StopPlayLearn() {
  enableShowLearn = false;
  StopRoutine(_playLearnRoutine);
  // Stopping the routine leaves its tweens alive, so they are ended by the id they share.
  ff::Tweens().Kill(kTweenId);
  if (learnRoot) learnRoot->SetActive(false);
  // A press cut short could leave the finger shrunk at 0.82.
  if (learnFingerStart) learnFingerStart->GetNode().SetLocalScale(ff::Vec3(1));
  tapTarget_ = nullptr;
}

void GameLearnController::PlayTap(ff::Node* target) {
  if (!target) return;
  if (_playLearnRoutine) StopPlayLearn();
  tapTarget_ = target;
  if (learnRoot) learnRoot->SetActive(true);
  Place();
  enableShowLearn = true;
  _playLearnRoutine = StartRoutine(TapLoop());
}

ff::Routine GameLearnController::TapLoop() {
  // The travelling finger comes down on the button twice, then rests a moment.
  if (learnFingerEnd) learnFingerEnd->SetColor(kClear);
  if (learnFingerStart) learnFingerStart->SetColor(kClear);
  while (enableShowLearn) {
    if (learnFingerStart) {
      ff::Node* finger = &learnFingerStart->GetNode();
      ff::UiTweens::Fade(learnFingerStart, 1, 0.2f).SetId(kTweenId);
      // The fade-in takes 0.2 s and two presses 0.35 s each, 0.9 s in all. That fits the 1.1 s
      // wait below; with the 0.5 s fade-out pause a round lasts 1.6 s.
      ff::Sequence press = ff::Tweens().Sequence();
      press.SetId(kTweenId);
      press.AppendInterval(0.2f);
      for (int i = 0; i < 2; ++i) {
        press.Append(ff::Tweens().Scale(finger, 0.82f, 0.15f));
        press.Append(ff::Tweens().Scale(finger, 1.0f, 0.2f));
      }
    }
    co_await ff::WaitSeconds{1.1f};
    if (learnFingerStart) ff::UiTweens::Fade(learnFingerStart, 0, 0.2f).SetId(kTweenId);
    co_await ff::WaitSeconds{0.5f};
  }
}

ff::Routine GameLearnController::HandLoop() {
  auto& tweens = ff::Tweens();
  startWorld_ = learnFingerStartPos;
  Place();
  if (learnRoot && !learnRoot->ActiveSelf()) learnRoot->SetActive(true);
  while (enableShowLearn) {
    if (learnFingerStart) learnFingerStart->SetColor(kClear);
    if (learnFingerEnd) learnFingerEnd->SetColor(kClear);
    if (learnFingerStart) ff::UiTweens::Fade(learnFingerStart, 1, 0.3f).SetId(kTweenId);
    // The last glide left this at the end position, so each round puts it back first.
    startWorld_ = learnFingerStartPos;
    Place();
    // The glide waits out the 0.3 s fade-in and then runs 1 s, ending with the 1.3 s wait. It
    // moves a world point, so a camera move in between does not pull the finger off its path.
    tweens
        .To([this] { return startWorld_; },
            [this](ff::Vec3 p) {
              startWorld_ = p;
              Place();
            },
            learnFingerEndPos, 1.0f, this)
        .SetDelay(0.3f)
        .SetEase(ff::Ease::Linear)
        .SetId(kTweenId);
    co_await ff::WaitSeconds{1.3f};
    if (learnFingerStart) learnFingerStart->SetColor(kClear);
    if (learnFingerEnd) {
      ff::UiTweens::Fade(learnFingerEnd, 1, 0.3f).SetId(kTweenId);
      // Fade in and fade out take 0.3 s each and fill the 0.6 s wait.
      ff::UiTweens::Fade(learnFingerEnd, 0, 0.3f).SetDelay(0.3f).SetId(kTweenId);
    }
    co_await ff::WaitSeconds{0.6f};
  }
}

void GameLearnController::Place() {
  // Held weakly: once the button is destroyed, the board positions below are used again.
  if (ff::Node* target = tapTarget_.Get()) {
    // The fingertip on the middle of the button.
    if (auto* rect = target->GetComponent<ff::RectTransform>(); rect && learnFingerStart) {
      const ff::UiRect r = rect->ScreenRect();
      learnFingerStart->GetNode().SetPosition({r.x + r.width / 2, r.y + r.height / 2, 0});
    }
    return;
  }
  const ff::Camera* camera = ff::Camera::Main();
  if (!camera) return;
  auto put = [camera](ff::Image* finger, ff::Vec3 world) {
    if (!finger) return;
    const ff::Vec3 s = camera->WorldToScreenPoint(world);
    finger->GetNode().SetPosition({s.x, s.y, 0});
  };
  put(learnFingerStart, startWorld_);
  put(learnFingerEnd, endWorld_);
}

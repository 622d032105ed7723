/*
 * Finds a hint for the current board, takes payment for it and watches whether the player follows
 * it. A tap asks Advise first, then settles by free credit, video or coins, in that order; the
 * paths that succeed meet in Give, which shows the hint and records the board and move count.
 * Update compares the move count with that record, decides whether the next hint is free and calls
 * Hide. StoreCredit copies shown_, free_ and freeHow_ to the preferences, so they must be up to
 * date before it is called.
 */
#include "ui/game/GamePageHint.h"

#include <string>

#include "board/FoodController.h"
#include "board/GameLearnController.h"
#include "board/LevelSolver.h"
#include "board/RowColModel.h"
#include "game/GameManager.h"
#include "game/TouchReach.h"
#include "model/ApplicationModel.h"
#include "model/GameEventManager.h"
#include "model/UserDataModel.h"
#include "platform/App.h"
#include "prefs/Prefs.h"
#include "presentation/GameAudioManager.h"
#include "presentation/LocalText.h"
#include "scene/Node.h"
#include "services/ads/BriskADManager.h"
#include "services/analytics/StatisticsController.h"
#include "tween/TweenManager.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "ui/UiTheme.h"
#include "ui/game/GamePage.h"

namespace {

bool VideoReady() {
  BriskADManager* ads = BriskADManager::Instance();
  return ads && ads->IsRewardReady("mute", "default");
}

}  // namespace

HintAdvice GamePageHint::Advise() {
  const GameManager* gm = GameManager::Instance();
  if (!gm) return {};
  const LevelModel& level = gm->Level();
  // A stack hidden behind taller ones gives way to another winning move the finger reaches.
  const auto touchable = [gm](const BoardMove& m) {
    // A move is offered as touchable only if its source cell has a root and some point on that
    // root can be reached.
    const FoodController* root = gm->RootAt(RowColModel(m.from));
    return root && TouchReach::PointOn(*root).has_value();
  };
  // The earlier boards go in too, since the advice for a lost board may be to undo or to reset.
  return HintAdvisor::Advise(level.Board(), level.BoardsBefore(), LevelSolver::IsTutorialLevel(gm->LvId()), touchable);
}

void GamePageHint::Awake() {
  GameEventManager::OnGameStartEvent.Subscribe(GameStartEvent::Of(this, &GamePageHint::OnGameStart));
  GameEventManager::OnGamePassEvent.Subscribe(GamePassEvent::Of(this, &GamePageHint::OnGamePass));
}

void GamePageHint::OnDestroy() {
  GameEventManager::OnGameStartEvent.Unsubscribe(GameStartEvent::Of(this, &GamePageHint::OnGameStart));
  GameEventManager::OnGamePassEvent.Unsubscribe(GamePassEvent::Of(this, &GamePageHint::OnGamePass));
}

// Same order as the payment in OnHintBtnClick, so the badge matches what a tap will take. The
// polled videoReady_ can be up to half a second old; the tap checks again.
GamePageHint::Offer GamePageHint::CurrentOffer() const {
  if (free_) return Offer::FREE;
  return videoReady_ ? Offer::VIDEO : Offer::COINS;
}

void GamePageHint::OnGameStart(int32_t lvId) {
  // A hint a previous run paid for on this level and left unused.
  // Taken before the last level's hint is hidden, which stores what is held then.
  ff::Prefs& prefs = ff::Prefs::Default();
  // With 12 stored, starting level 12 makes the first hint free; starting level 13 does not, and
  // the StoreCredit below then deletes the record.
  free_ = prefs.GetInt(kCreditLevelKey, 0) == lvId;
  freeHow_ = free_ ? prefs.GetString(kCreditHowKey) : "";
  Hide();
  // Hide stores only if a hint was showing, so this call covers a start without one.
  StoreCredit();
  RefreshBadge();
}

void GamePageHint::OnGamePass() {
  // Cleared before Hide, which stores the credit: with neither a shown nor a free hint left, the
  // record is deleted.
  free_ = false;
  Hide();
  StoreCredit();
}

void GamePageHint::StoreCredit() {
  const GameManager* gm = GameManager::Instance();
  // Level 0 stands for no credit held. A shown hint counts as well as a free one.
  const int32_t level = gm && (shown_ || free_) ? gm->LvId() : 0;
  ff::Prefs& prefs = ff::Prefs::Default();
  // Skips the write when nothing changed; how it was paid matters only if a level is stored.
  if (prefs.GetInt(kCreditLevelKey, 0) == level && (level == 0 || prefs.GetString(kCreditHowKey) == freeHow_)) return;
  // Keeps the two keys together in one write, so a level is not stored without its payment kind.
  const ff::Prefs::Batch write(prefs);
  if (level == 0) {
    prefs.DeleteKey(kCreditLevelKey);
    prefs.DeleteKey(kCreditHowKey);
  } else {
    prefs.SetInt(kCreditLevelKey, level);
    prefs.SetString(kCreditHowKey, freeHow_);
  }
}

void GamePageHint::OnHintBtnClick() {
  if (GamePage::Blocked()) return;
  if (GameAudioManager* audio = GameAudioManager::Instance()) audio->PlayButton();
  // The hand already shows the answer for this board.
  if (shown_) return;
  // Tested before any payment, so a board without advice costs nothing.
  if (Advise().kind == HintAdvice::Kind::NONE) return;

  if (free_) {
    // Cleared first, because Give stores the credit and redraws the badge. Passing freeHow_ on
    // keeps the payment kind along a chain: a video hint that is followed gives a free one still
    // logged as "video".
    free_ = false;
    Give(freeHow_);
    return;
  }
  videoReady_ = VideoReady();
  if (videoReady_) {
    const int32_t lvId = GameManager::Instance()->LvId();
    // No hint is shown until the video has been watched. The component may be gone by then, hence
    // the weak reference.
    BriskADManager::Instance()->ShowReward(
        kPosition,
        [self = ff::Weak<GamePageHint>(this), lvId](bool watched) {
          GamePageHint* hint = self.Get();
          const GameManager* gm = GameManager::Instance();
          // The board the video was asked for: the same level, not won meanwhile.
          if (!watched || !hint || !gm || gm->LvId() != lvId || gm->PassGame()) return;
          hint->Give("video");
        },
        "default");
    RefreshBadge();
    return;
  }
  UserDataModel& user = ApplicationModel::User();
  // With 24 coins the note appears and nothing is taken; with 25 the hint is bought and 0 are
  // left.
  if (user.MoneyCount() < kPrice) {
    ShowNote("hint.needCoins", kNoteSeconds);
    if (coinBadge) ff::Tweens().PunchScale(coinBadge, ff::Vec3(0.25f), 0.4f);
    return;
  }
  // One write: the coins and the hint they bought.
  const ff::Prefs::Batch purchase(ff::Prefs::Default());
  // The batch stays open until the method returns, so it also takes in the credit that Give
  // stores.
  user.SetMoneyCount(user.MoneyCount() - kPrice);
  ApplicationModel::LogConsumeCoin(kPrice, "hint");
  Give("coins");
}

void GamePageHint::Give(const std::string& how) {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  // Advised afresh, since the board may have changed while a video played.
  const HintAdvice advice = Advise();
  GameLearnController* hand = gm->gameLearn;
  switch (advice.kind) {
    case HintAdvice::Kind::MOVE:
      if (hand) hand->PlayLearn(gm->RootAt(RowColModel(advice.move.from)), gm->RootAt(RowColModel(advice.move.To())));
      if (note) note->SetActive(false);
      break;
    case HintAdvice::Kind::UNDO:
    case HintAdvice::Kind::RESET:
      if (hand) hand->PlayTap(advice.kind == HintAdvice::Kind::UNDO ? undoTarget : resetTarget);
      // The negative time keeps the label up until Hide, as long as the hand is tapping.
      ShowNote("hint.stuck", -1);
      break;
    case HintAdvice::Kind::NONE: return;
  }
  // Set before StoreCredit, which records the level only if a hint is shown or free. The board and
  // move count saved here are what Update compares against.
  shown_ = advice;
  boardAtShow_ = gm->Level().Board();
  movesAtShow_ = gm->MovesMade();
  // On the free path `how` refers to freeHow_ itself, so freeHow_ must not be given another value
  // while `how` is still in use.
  freeHow_ = how;
  StoreCredit();
  RefreshBadge();
  StatisticsController::LogEvent("game_hint_click", AttributeMap{
                                                        {"stage", std::to_string(gm->LvId())},
                                                        {"how", how},
                                                        {"solvable", advice.Solvable()},
                                                    });
}

void GamePageHint::OnTakeBack(bool reset) {
  if (!shown_) return;
  const HintAdvice::Kind asked = reset ? HintAdvice::Kind::RESET : HintAdvice::Kind::UNDO;
  // Judged by the button pressed, before the move count need have changed: undo under a reset hint
  // ends it without a free one. Set before Hide so that the credit is stored.
  if (shown_->kind == asked) free_ = true;
  Hide();
}

void GamePageHint::Hide() {
  if (!shown_) return;
  shown_.reset();
  if (GameManager* gm = GameManager::Instance(); gm && gm->gameLearn) gm->gameLearn->StopPlayLearn();
  // Only a label with negative time belongs to the hint and goes with it.
  if (note && noteFor_ < 0) note->SetActive(false);
  noteFor_ = 0;
  StoreCredit();
  RefreshBadge();
}

void GamePageHint::ShowNote(const char* key, float seconds) {
  if (!note) return;
  if (noteText) LocalText::Set(noteText, key);
  note->SetActive(true);
  noteFor_ = seconds;
}

void GamePageHint::RefreshBadge() {
  const Offer offer = CurrentOffer();
  if (freeBadge) freeBadge->SetActive(offer == Offer::FREE);
  if (videoBadge) videoBadge->SetActive(offer == Offer::VIDEO);
  if (coinBadge) coinBadge->SetActive(offer == Offer::COINS);
  if (priceText) {
    LocalText::SetNumber(priceText, kPrice);
    // Too few coins: the price shows in a warning pink.
    const bool affordable = ApplicationModel::User().MoneyCount() >= kPrice;
    priceText->SetColor(affordable ? ff::UiTheme::kWhite : ff::Color::Hex(0xFFA090));
  }
}

void GamePageHint::Update() {
  const float dt = ff::App::CurrentOrNull() ? ff::App::Current().GetClock().DeltaTime() : 0;
  // pollIn_ starts at 0, so the first Update checks at once.
  if ((pollIn_ -= dt) <= 0) {
    pollIn_ = kPollSeconds;
    videoReady_ = VideoReady();
    RefreshBadge();
  }
  if (noteFor_ > 0 && (noteFor_ -= dt) <= 0) {
    noteFor_ = 0;
    if (note) note->SetActive(false);
  }
  // The board changed under the hint: a swipe, or a take-back by any way.
  const GameManager* gm = GameManager::Instance();
  if (!shown_ || !gm || gm->MovesMade() == movesAtShow_) return;
  if (gm->MovesMade() == movesAtShow_ + 1 && shown_->kind == HintAdvice::Kind::MOVE) {
    // Exactly one more move, say 4 to 5: the hinted move is replayed on the saved board and
    // compared with the real one. Another swipe that leads to the same board therefore counts as
    // following the hint.
    BoardState hinted = boardAtShow_;
    hinted.Apply(shown_->move, LevelSolver::IsTutorialLevel(gm->LvId()));
    if (hinted == gm->Level().Board()) free_ = true;
  } else if (gm->MovesMade() < movesAtShow_ && shown_->kind != HintAdvice::Kind::MOVE) {
    // Fewer moves than at the hint, say 4 to 3, under an undo or reset hint: it was followed by a
    // way that did not pass through OnTakeBack.
    free_ = true;
  }
  // Any other change just ends the hint. This comes last because Hide stores free_.
  Hide();
}

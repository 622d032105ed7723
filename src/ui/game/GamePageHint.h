#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "board/BoardState.h"
#include "board/HintAdvisor.h"
#include "scene/Component.h"

namespace ff {
class Button;
class Image;
class Node;
class Text;
}  // namespace ff

// The HUD's hint button. A tap shows, with the tutorial hand, the next move of a shortest
// solution of the board as it stands; on a board that can no longer be won the hand taps
// undo instead (reset, when only the start can be won) under a short label. The hand stays
// until the board changes.
//
// A hint is paid by a rewarded video ("hint", asked quietly with "mute" first) or, when no
// video is ready, with kPrice coins; the button's badge says which, polled quietly. A hint
// the player follows (the hinted swipe, or the undo or reset the hand taps) makes the next
// hint of the level free. Each hint given logs "game_hint_click". Like skip, the button does
// nothing at all while the board is busy or the level is won.
//
// A hint paid for and not yet used up (the hand still shows it, or the free one it earned)
// is stored with its level: a run that ends before the board changes gives the same level's
// next hint free at the next start, so the coins or the video are not lost with it.
class GamePageHint : public ff::Component {
 public:
  static constexpr int32_t kPrice = 25;          // coins: less than a won level pays
  static constexpr float kPollSeconds = 0.5f;    // between quiet checks for a video
  static constexpr float kNoteSeconds = 2.0f;    // "not enough coins" stays this long
  static constexpr const char* kPosition = "hint";
  static constexpr const char* kCreditLevelKey = "userHintCreditLevel";
  static constexpr const char* kCreditHowKey = "userHintCreditHow";

  enum class Offer { FREE, VIDEO, COINS };

  ff::Button* hintBtn = nullptr;
  ff::Node* freeBadge = nullptr;
  ff::Node* videoBadge = nullptr;
  ff::Node* coinBadge = nullptr;  // a coin and the price
  ff::Text* priceText = nullptr;
  ff::Node* note = nullptr;       // over the bottom row: a stuck board, or too few coins
  ff::Text* noteText = nullptr;
  ff::Node* undoTarget = nullptr; // where the hand taps on a stuck board
  ff::Node* resetTarget = nullptr;

  void OnHintBtnClick();
  // The HUD's undo or reset has begun taking moves back.
  void OnTakeBack(bool reset);

  Offer CurrentOffer() const;
  // The hint the hand shows; none when it shows none.
  const std::optional<HintAdvice>& Shown() const { return shown_; }
  bool NextIsFree() const { return free_; }

  // The hint for the board of the running level as it stands, of the moves that win the
  // first whose stack a finger can reach.
  static HintAdvice Advise();

  void Awake() override;
  void Start() override { RefreshBadge(); }
  void Update() override;
  void OnDestroy() override;

 private:
  // Shows the hint for the board now and logs it; `how` is "video" or "coins".
  void Give(const std::string& how);
  void Hide();
  void RefreshBadge();
  void ShowNote(const char* key, float seconds);
  void OnGameStart(int32_t lvId);
  void OnGamePass();
  // Stores the hint the player holds on this level (shown or free), or that there is none.
  void StoreCredit();

  std::optional<HintAdvice> shown_;
  BoardState boardAtShow_;
  int32_t movesAtShow_ = 0;
  bool free_ = false;
  std::string freeHow_;  // how the hint that earned the free one was paid
  bool videoReady_ = false;
  float pollIn_ = 0;
  float noteFor_ = 0;  // seconds left; < 0: shown until the hint goes
};

#pragma once
#include <cstdint>
#include <cstdio>

#include "core/Math.h"
#include "core/Random.h"
#include "scene/Component.h"

namespace ff {
class Button;
class Node;
}  // namespace ff

// Plays the screens after a win by itself (--autoplay), tapping their buttons through
// the pointer like a player: it collects the coins, opens chests, claims gifts and, where
// a video is offered, asks for it or declines by a seeded choice (the video's own card is
// the ad player's); a video still loading when the decline shows is declined, since it
// may never come. It prints each screen it passes and each payment.
class PagesAutoPlayer : public ff::Component {
 public:
  PagesAutoPlayer(uint64_t seed, std::FILE* out) : rng(seed), out(out) {}

  // Frames between two taps, so each screen's entry animation has played.
  static constexpr int kSettleFrames = 20;

  int Paid() const { return paid; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Tap(ff::Node* n);
  bool Usable(ff::Button* b) const;
  void Say(const char* screen);
  // Whether to watch the video on offer: decided once per offer.
  bool Watch();
  void OnFoodUnLock(int32_t food);

  ff::Random rng;
  std::FILE* out;
  int wait = kSettleFrames;
  int paid = 0;
  int decided = -1;  // -1: no decision for the offer shown
  const char* lastScreen = nullptr;
};

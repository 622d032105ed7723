/*
 * Turns one payment into a handful of pooled coin images that travel from the reward to the
 * counter. FlyCoin converts both end points into this node's space, then hands a new Flight record
 * to the launcher for the chosen style, which starts one tween chain per coin. Each chain ends in
 * CoinArrived, which gives the image back, raises the counter and, for the last coin, settles the
 * icon and runs the completion action. The member end points belong to the latest launch, so
 * completion handlers read the Flight record instead.
 */
#include "presentation/FlyCoinManager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/Log.h"
#include "model/ApplicationModel.h"
#include "model/UserDataModel.h"
#include "platform/App.h"
#include "presentation/GameAudioManager.h"
#include "presentation/LocalText.h"
#include "presentation/ObjectPool.h"
#include "render/Camera.h"
#include "scene/Node.h"
#include "tween/TweenManager.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "ui/UiTweens.h"

namespace {
constexpr int32_t kArcCoins = 6;
constexpr int32_t kBurstCoins = 10;
}  // namespace

// The images are capped, not the payment: 3 coins fly as 3 images, while 1250 fly as 6 on arcs or
// 10 in a burst.
int32_t FlyCoinManager::FlyingCoins(int32_t coins, FlyCoinStyle style) {
  if (coins <= 0) return 0;
  if (style == FlyCoinStyle::BurstAndCollect) return std::min(coins, kBurstCoins);
  return coins > 5 ? kArcCoins : coins;
}

// Integer division drops the remainder: 1250 coins on 6 images give 208 each, or 1248 in all.
// CoinArrived makes up the difference on the last coin. The zero check avoids dividing by zero
// when nothing flies.
int32_t FlyCoinManager::CoinWorth(int32_t coins, FlyCoinStyle style) {
  const int32_t n = FlyingCoins(coins, style);
  return n ? coins / n : 0;
}

// Without a node or either camera, or when both cameras are the same, the world point is used as
// it is and `screen` stays untouched. Both ends get the same z, so coins travel at a constant
// depth.
ff::Vec3 FlyCoinManager::LocalStart(ff::Node* node, ff::Camera* cam, ff::Vec3 world, ff::Vec3& screen) const {
  if (node && cam && camera && cam != camera) {
    // Drawn by another camera: take the UI point over the same screen point.
    screen = cam->WorldToScreenPoint(world);
    world = camera->ScreenToWorldPoint(screen);
  }
  ff::Vec3 local = GetNode().InverseTransformPoint(world);
  local.z = kStartZ;
  return local;
}

FlyCoinManager& FlyCoinManager::FlyCoin(int32_t coinCount, OriginCoinModel origin, AimCoinModel aim,
                                        std::function<void()> callback) {
  // A payment of nothing still completes, at once and before the members change. The end points
  // are then recorded as usual, but no flight starts.
  if (coinCount <= 0) {
    if (callback) callback();
    ff::Log::Warning("coinCount is zero");
  }
  originCoin = origin;
  aimCoin = aim;
  start_ = LocalStart(originCoin.transform, originCoin.camera, originCoin.position, originCoin.screenPosition);
  aim_ = LocalStart(aimCoin.transform, aimCoin.camera, aimCoin.position, aimCoin.screenPosition);
  originCoin.localPosition = start_;
  aimCoin.localPosition = aim_;
  if (coinCount <= 0) return *this;  // the callback already ran; it must not run again
  // Shared by the handlers of all this flight's coins, so it lives until the last of them is gone,
  // and a later FlyCoin call cannot change its target or action.
  auto flight = std::make_shared<Flight>();
  flight->aimCoin = aimCoin;
  flight->addCoin = coinCount;
  flight->flyCompleteAction = std::move(callback);
  switch (flyStyle) {
    case FlyCoinStyle::Arc: ArcFlight(flight); break;
    case FlyCoinStyle::SpreadArcs: SpreadArcsFlight(flight); break;
    case FlyCoinStyle::BurstAndCollect: BurstAndCollectFlight(flight); break;
  }
  return *this;
}

// A pooled image keeps whatever an earlier flight left on it, so parent, position, rotation, scale
// and alpha are all reset here. Activation comes last and also marks the image as taken: without
// it the pool would hand out the same one for the next coin.
ff::Node* FlyCoinManager::TakeCoin(ff::Vec3 local) {
  ff::Node* coin = coinPool ? coinPool->GetPooledObject() : nullptr;
  if (!coin) return nullptr;
  if (coin->Parent() != &GetNode()) coin->SetParent(&GetNode(), false);
  coin->SetLocalPosition(local);
  coin->SetLocalEulerAngles({0, 0, 0});
  coin->SetLocalScale(ff::Vec3(1));
  if (auto* image = coin->GetComponent<ff::Image>()) image->SetAlpha(1);
  coin->SetActive(true);
  return coin;
}

void FlyCoinManager::ArcFlight(const FlightPtr& flight) {
  const int32_t count = FlyingCoins(flight->addCoin, FlyCoinStyle::Arc);
  const int32_t worth = CoinWorth(flight->addCoin, FlyCoinStyle::Arc);
  // The control point is the midpoint moved 300 to the left: for x running from 0 to 400 it lies
  // at -100.
  const ff::Vec3 bend = (start_ + aim_) * 0.5f - ff::Vec3(300, 0, 0);
  for (int32_t k = 0; k < count; ++k) {
    ff::Node* coin = TakeCoin(start_);
    if (!coin) continue;
    // Delays grow with k, so the coin with the highest index is also the last to land: of six, it
    // leaves at 0.6 s and lands at 1.6 s.
    const bool last = k == count - 1;
    ff::Tweens()
        .LocalPath(coin, {ff::BezierSegment{start_, bend, aim_}}, kFlightSeconds)
        .SetDelay(static_cast<float>(k) * kCoinInterval)
        .OnComplete([this, flight, coin, last, worth] { CoinArrived(flight, coin, last, worth); });
  }
}

// Works like ArcFlight, but each coin gets its own random control point. Counting from 1 makes the
// first coin odd, hence the k - 1 in the delay, which lets it leave at once.
void FlyCoinManager::SpreadArcsFlight(const FlightPtr& flight) {
  const int32_t count = FlyingCoins(flight->addCoin, FlyCoinStyle::SpreadArcs);
  const int32_t worth = CoinWorth(flight->addCoin, FlyCoinStyle::SpreadArcs);
  ff::Random& rng = ff::App::Current().GetRandom();
  const ff::Vec3 mid = (start_ + aim_) * 0.5f;
  for (int32_t k = 1; k <= count; ++k) {
    ff::Node* coin = TakeCoin(start_);
    if (!coin) continue;
    // Odd coins bend to the right, even ones to the left.
    const int shift = k % 2 == 1 ? rng.Range(100, 200) : rng.Range(-300, -100);
    const bool last = k == count;
    ff::Tweens()
        .LocalPath(coin, {ff::BezierSegment{start_, mid + ff::Vec3(shift, 0, 0), aim_}}, kFlightSeconds)
        .SetDelay(static_cast<float>(k - 1) * 0.1f)
        .OnComplete([this, flight, coin, last, worth] { CoinArrived(flight, coin, last, worth); });
  }
}

void FlyCoinManager::BurstAndCollectFlight(const FlightPtr& flight) {
  const int32_t count = FlyingCoins(flight->addCoin, FlyCoinStyle::BurstAndCollect);
  const int32_t worth = CoinWorth(flight->addCoin, FlyCoinStyle::BurstAndCollect);
  ff::Random& rng = ff::App::Current().GetRandom();
  ff::TweenManager& tweens = ff::Tweens();
  for (int32_t k = 0; k < count; ++k) {
    const ff::Vec3 at = start_ + ff::Vec3(rng.Range(-200, 200), rng.Range(-50, 50), 0);
    ff::Node* coin = TakeCoin(at);
    if (!coin) continue;
    coin->SetLocalEulerAngles({0, 0, static_cast<float>(rng.Range(0, 360))});
    auto* image = coin->GetComponent<ff::Image>();
    // Undoes the opaque alpha TakeCoin has just set, so the coin stays invisible until its fade
    // starts, half a second or more into the sequence.
    if (image) image->SetAlpha(0);
    const bool last = k == count - 1;
    // Coins 0 and 1 both start bobbing at once; from there each starts 0.05 s later than the one
    // before, up to 0.4 s for the tenth.
    const float bobDelay = std::max(0.0f, static_cast<float>(k - 1) * 0.05f);
    ff::Sequence s = tweens.Sequence();
    if (image) s.Insert(0, ff::UiTweens::Fade(image, 1, 0.5f).SetDelay(0.5f + 0.05f * static_cast<float>(k)));
    s.Insert(0, tweens.LocalRotate(coin, coin->LocalEulerAngles() + ff::Vec3(0, 0, 180), 2.0f,
                                   ff::RotateMode::FastBeyond360)
                    .SetEase(ff::Ease::Linear));
    // Down by 100 and back, three times.
    s.Insert(bobDelay, tweens.LocalMoveY(coin, at.y - 100, 0.5f).SetLoops(6, ff::LoopType::Yoyo).SetEase(ff::Ease::InOutSine));
    // Appended after the longest part so far, the bob, which lasts 6 x 0.5 = 3 s from its delay.
    // The first coin therefore gathers at 3.0 s and the tenth at 3.4 s, landing at 4.1 s.
    s.Append(tweens.LocalMove(coin, aim_, 0.7f).SetEase(ff::Ease::InSine));
    s.OnComplete([this, flight, coin, last, worth] { CoinArrived(flight, coin, last, worth); });
  }
}

// Runs once per coin when its tween ends. The steps up to the counter happen for every coin;
// settling the icon and completing the flight happen only for the last.
void FlyCoinManager::CoinArrived(const FlightPtr& flight, ff::Node* coin, bool last, int32_t worth) {
  if (GameAudioManager* audio = GameAudioManager::Instance()) audio->PlayGem();
  if (coinPool) coinPool->Destroy(coin);
  else coin->SetActive(false);
  // Counted on the balance as it is now: coins another flight paid meanwhile stay in.
  flight->landed = last ? flight->addCoin : flight->landed + worth;
  if (ff::Text* counter = flight->aimCoin.text)
    LocalText::SetNumber(counter, ApplicationModel::User().MoneyCount() + flight->landed);
  if (!last) return;
  // The action is emptied out of the record before it is called, so a repeated call would find
  // nothing to run. Capturing the flight keeps the record alive while the icon settles.
  auto done = [flight] {
    if (auto action = std::exchange(flight->flyCompleteAction, nullptr)) action();
  };
  if (ff::Node* icon = flight->aimCoin.transform) ff::Tweens().Scale(icon, 1.0f, kSettleSeconds).OnComplete(done);
  else done();
}

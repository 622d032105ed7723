#pragma once
#include <cstdint>
#include <functional>

#include "core/Math.h"
#include "presentation/AimCoinModel.h"
#include "presentation/OriginCoinModel.h"
#include "scene/Component.h"

namespace ff {
class Camera;
}
class FlyCoinPool;

// How the coins travel. The game flies Arc; the other two are kept for screens that
// want a livelier payout.
enum class FlyCoinStyle : int32_t {
  Arc,              // up to 6 coins on one arc bent to the left, 0.12 s apart
  SpreadArcs,       // the same coins on arcs bent alternately right and left, 0.1 s apart
  BurstAndCollect,  // up to 10 coins burst around the start, bob, then gather
};

// Flies a few coin images from a reward's coin icon to a coin counter, counting the
// counter up as they land with a gem sound each. It only animates and writes the
// counter: the caller pays the coins in the completion action, which runs once, after
// the last coin has landed and the counter's icon has settled. One flight at a time: a
// new flight takes over the records, the action and the counts, and coins still in the
// air land with the new ones.
class FlyCoinManager : public ff::Component {
 public:
  ff::Camera* camera = nullptr;
  FlyCoinPool* coinPool = nullptr;
  AimCoinModel aimCoin;
  OriginCoinModel originCoin;
  int32_t lastCoinNumber = 0;
  std::function<void()> flyCompleteAction;
  int32_t addCoin = 0;
  FlyCoinStyle flyStyle = FlyCoinStyle::Arc;

  FlyCoinManager& FlyCoin(int32_t coinCount, OriginCoinModel originCoin, AimCoinModel aimCoin,
                          std::function<void()> callback);

  // Coins that fly for a payment, and what each normal (not last) coin adds.
  static int32_t FlyingCoins(int32_t coins, FlyCoinStyle style);
  static int32_t CoinWorth(int32_t coins, FlyCoinStyle style);

  static constexpr float kFlightSeconds = 1.0f;
  static constexpr float kCoinInterval = 0.12f;
  static constexpr float kSettleSeconds = 0.2f;
  static constexpr float kStartZ = -1000;

 private:
  // A record's node placed where its camera shows it, then its point in this node's space.
  ff::Vec3 LocalStart(ff::Node* node, ff::Camera* cam, ff::Vec3 world, ff::Vec3& screen) const;
  void ArcFlight();
  void SpreadArcsFlight();
  void BurstAndCollectFlight();
  // A pooled coin image at `local`, active; null when the pool has none to give.
  ff::Node* TakeCoin(ff::Vec3 local);
  void CoinArrived(ff::Node* coin, bool last, int32_t worth);
  void WriteCounter(int32_t value);

  ff::Vec3 start_{0}, aim_{0};
};

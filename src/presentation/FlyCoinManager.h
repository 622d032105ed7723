#pragma once
#include <cstdint>
#include <functional>
#include <memory>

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
// the last coin has landed and the counter's icon has settled. Flights may overlap (the
// food page's video coins still in the air when the level's are collected): each keeps
// its own counter, coins and action, so each pays its own coins whatever else flies.
class FlyCoinManager : public ff::Component {
 public:
  // One payment in the air.
  struct Flight {
    AimCoinModel aimCoin;
    int32_t addCoin = 0;  // coins paid by this flight
    int32_t landed = 0;   // of them, those whose coin has landed
    std::function<void()> flyCompleteAction;
  };

  ff::Camera* camera = nullptr;
  FlyCoinPool* coinPool = nullptr;
  // The records of the latest flight, in this node's space once it has started.
  AimCoinModel aimCoin;
  OriginCoinModel originCoin;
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
  using FlightPtr = std::shared_ptr<Flight>;
  void ArcFlight(const FlightPtr& flight);
  void SpreadArcsFlight(const FlightPtr& flight);
  void BurstAndCollectFlight(const FlightPtr& flight);
  // A pooled coin image at `local`, active; null when the pool has none to give.
  ff::Node* TakeCoin(ff::Vec3 local);
  void CoinArrived(const FlightPtr& flight, ff::Node* coin, bool last, int32_t worth);

  ff::Vec3 start_{0}, aim_{0};
};

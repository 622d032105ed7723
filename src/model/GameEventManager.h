#pragma once
#include <cstdint>

#include "model/EventHandler.h"
#include "model/EventList.h"

class RowColModel;

using FoodFlipEvent = EventHandler<const RowColModel&, const RowColModel&>;
using GameStartEvent = EventHandler<int32_t>;
using GamePassEvent = EventHandler<>;
using FoodLoadFinishedEvent = EventHandler<>;
using FoodUnLockEvent = EventHandler<int32_t>;
using UserMoneyChangedEvent = EventHandler<>;

// The game's process-wide event hub. The board and the game data raise these events; the
// pieces, the HUD and pages listen, so the board never calls a screen directly. Listeners
// subscribe when created and unsubscribe when destroyed; the lists are never cleared.
class GameEventManager {
 public:
  GameEventManager() = delete;

  static inline EventList<const RowColModel&, const RowColModel&> OnFoodFlipEvent;
  static inline EventList<int32_t> OnGameStartEvent;
  static inline EventList<> OnGamePassEvent;
  static inline EventList<> OnFoodLoadFinishedEvent;
  static inline EventList<int32_t> OnFoodUnLockEvent;
  static inline EventList<> OnUserMoneyChangedEvent;

  // aimRowCol: the target piece's initial cell; flipRowCol: the held piece's.
  static void SendOnFoodFlipEvent(const RowColModel& aimRowCol, const RowColModel& flipRowCol) {
    OnFoodFlipEvent.Send(aimRowCol, flipRowCol);
  }
  static void SendOnGameStartEvent(int32_t lvId) { OnGameStartEvent.Send(lvId); }
  static void SendOnGamePassEvent() { OnGamePassEvent.Send(); }
  static void SendOnFoodLoadFinishedEvent() { OnFoodLoadFinishedEvent.Send(); }
  static void SendOnFoodUnLockEvent(int32_t foodIndex) { OnFoodUnLockEvent.Send(foodIndex); }
  static void SendOnUserMoneyChangedEvent() { OnUserMoneyChangedEvent.Send(); }
};

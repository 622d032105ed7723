#pragma once
#include <string>

#include "model/EventHandler.h"
#include "model/EventList.h"

// What an ad event carries besides its sender: the mediation scene it concerns, when known.
struct AdEventArgs {
  std::string scene;
};

// Ad events: handlers take (sender, arguments).
using AdEventHandler = EventHandler<void*, const AdEventArgs&>;
using AdEventList = EventList<void*, const AdEventArgs&>;

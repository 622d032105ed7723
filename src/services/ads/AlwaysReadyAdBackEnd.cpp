/*
 * Answers a rewarded show from the dispatcher's queue, not inside the call.
 */
#include "services/ads/AlwaysReadyAdBackEnd.h"

#include <memory>

#include "platform/MainThreadDispatcher.h"
#include "services/ads/BriskADManager.h"

void AlwaysReadyAdBackEnd::ShowReward(const std::string&) {
  ff::MainThreadDispatcher::Enqueue([this] {
    // Rewarded goes before close, because the close settles the result.
    HandleAdRewarded(this, {});
    HandleRewardClose(this, {});
  });
}

void AlwaysReadyAdBackEnd::Install() {
  BriskADManager::SetBackEndFactory([] { return std::make_unique<AlwaysReadyAdBackEnd>(); });
}

#pragma once
#include <map>
#include <optional>
#include <string>

#include "scene/Component.h"
#include "services/analytics/AttributeMap.h"

struct AppLinkResult;

// The game's one door to analytics. The logging calls are static and need no instance,
// so game rules can log before (or without) the wrapper's scene object; the component
// itself starts the analytics service once per run and survives scene loads.
class StatisticsController : public ff::Component {
 public:
  static StatisticsController* Instance();

  void Awake() override;
  void OnDestroy() override;

  static void LogEvent(const std::string& eventId, const std::optional<AttributeMap>& attributes = std::nullopt);
  // One coin gain or spending the model reports: coin_num, product_type and, when given,
  // origin.
  static void LogCoin(const char* event, int32_t coinNum, const std::string& productType,
                      const std::optional<std::string>& origin);
  static void LogEventWithParam(const std::string& eventId, const std::optional<AttributeMap>& attributes);
  // "ad_netstate": how long the start-up connectivity check took and what it found.
  static void LogAdNetstate(const std::string& state, double delay);

  // Campaign attribution (CampaignAttribution): app links, the attribution service's
  // responses, and the step that stores the first complete campaign.
  static void OnDeepLinkCallback(const AppLinkResult& result);
  static void OnDeferredAppLinkCallback(const AppLinkResult& result);
  static void OnAttributionChanged(const std::string& response);
  static void Attribution(const std::map<std::string, std::string>& querys);
};

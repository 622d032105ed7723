#pragma once
#include <map>
#include <string>

struct AppLinkResult;

// Turns the campaign that deep links and the attribution service deliver into the stored
// keys "campaign", "source" and "medium", the user properties "utm_campaign",
// "utm_source" and "utm_medium" and one "custom_attribution_confirm" event. The first
// complete campaign of an installation wins; later ones change nothing.
class CampaignAttribution {
 public:
  CampaignAttribution() = delete;
  static constexpr const char* kCampaignKey = "campaign";
  static constexpr const char* kSourceKey = "source";
  static constexpr const char* kMediumKey = "medium";
  // The "-res" event's "res" holds at most this many characters.
  static constexpr size_t kMaxResChars = 99;

  // An app link: its query (from the first "?" to the first "#"; none without a "?"),
  // with "source" "fb", "medium" "cpc" unless given, and "utm_campaign" as "campaign".
  static void OnDeepLink(const AppLinkResult& result);
  // One attribution response (JSON text): logged as "<service>-res", then its attribution
  // object's "campaign", "network" and "tracker_id", unless "attribution" is "false".
  // Each must be a text that AppLinkService::CheckText passes, none empty; a response
  // that falls short in any way gives no attribution and one line on stderr.
  static void OnAttributionResponse(const std::string& serviceName, const std::string& response);
  // Stores, sets and logs a campaign that has all three values, once per installation.
  static void Attribution(const std::map<std::string, std::string>& querys);

  // The first `maxChars` characters (UTF-8 sequences count as one) of a text that has
  // more than `maxChars`; shorter texts whole.
  static std::string CutCharacters(const std::string& text, size_t maxChars);
};

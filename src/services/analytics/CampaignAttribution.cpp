#include "services/analytics/CampaignAttribution.h"

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "platform/App.h"
#include "prefs/Prefs.h"
#include "services/ads/NetworkUtils.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/analytics/AppLinkService.h"
#include "services/analytics/StatisticsController.h"

namespace {
// Where a UTF-8 character starting at `i` ends; a stray byte is a character of its own.
size_t NextCharacter(const std::string& s, size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  const size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
  size_t j = i + 1;
  while (j < i + len && j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
  return j;
}

std::string AsText(const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }
}  // namespace

std::string CampaignAttribution::CutCharacters(const std::string& text, size_t maxChars) {
  size_t count = 0, cut = 0;
  for (size_t i = 0; i < text.size(); i = NextCharacter(text, i)) {
    if (count == maxChars) return text.substr(0, cut);
    ++count;
    cut = NextCharacter(text, i);
  }
  return text;
}

void CampaignAttribution::OnDeepLink(const AppLinkResult& result) {
  if (result.targetUrl.empty()) return;
  auto querys = NetworkUtils::ParseQueryParameters(result.targetUrl);
  querys["source"] = "fb";
  if (!querys.count("medium")) querys["medium"] = "cpc";
  if (auto it = querys.find("utm_campaign"); it != querys.end()) querys["campaign"] = it->second;
  Attribution(querys);
}

void CampaignAttribution::OnAttributionResponse(const std::string& serviceName, const std::string& response) {
  ff::Log::Debug("attribution response: {}", response);
  StatisticsController::LogEvent(serviceName + "-res", AttributeMap{{"res", CutCharacters(response, kMaxResChars)}});
  const nlohmann::json root = nlohmann::json::parse(response, nullptr, /*allow_exceptions*/ false);
  if (root.is_discarded() || !root.is_object()) return;
  const auto attribution = root.find("attribution");
  if (attribution == root.end()) return;
  if ((attribution->is_string() && attribution->get<std::string>() == "false") ||
      (attribution->is_boolean() && !attribution->get<bool>()))
    return;
  if (!attribution->is_object()) return;
  std::map<std::string, std::string> querys;
  const std::pair<const char*, const char*> fields[] = {
      {"campaign", "campaign"}, {"network", "source"}, {"tracker_id", "medium"}};
  for (const auto& [from, to] : fields)
    if (auto it = attribution->find(from); it != attribution->end() && !it->is_null()) querys[to] = AsText(*it);
  Attribution(querys);
}

void CampaignAttribution::Attribution(const std::map<std::string, std::string>& querys) {
  // A value left empty is not known: it would take the installation's one attribution.
  auto known = [&](const char* key) {
    auto it = querys.find(key);
    return it != querys.end() && !it->second.empty();
  };
  if (!known(kCampaignKey) || !known(kSourceKey) || !known(kMediumKey)) return;
  ff::Prefs& prefs = ff::Prefs::Default();
  if (prefs.HasKey(kCampaignKey) || prefs.HasKey(kSourceKey) || prefs.HasKey(kMediumKey)) return;
  const std::string& campaign = querys.at(kCampaignKey);
  const std::string& source = querys.at(kSourceKey);
  const std::string& medium = querys.at(kMediumKey);
  prefs.SetString(kCampaignKey, campaign);
  prefs.SetString(kSourceKey, source);
  prefs.SetString(kMediumKey, medium);
  AnalyticsManager::SetUserProperty("utm_campaign", campaign);
  AnalyticsManager::SetUserProperty("utm_source", source);
  AnalyticsManager::SetUserProperty("utm_medium", medium);
  ff::App* app = ff::App::CurrentOrNull();
  const float delay = app ? static_cast<float>(app->GetClock().RealTime()) : 0.0f;
  StatisticsController::LogEvent("custom_attribution_confirm", AttributeMap{{"campaign", campaign},
                                                                            {"source", source},
                                                                            {"medium", medium},
                                                                            {"delay", delay}});
}

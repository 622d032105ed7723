#include "services/analytics/CampaignAttribution.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "model/JsonError.h"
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

constexpr size_t kMaxErrorChars = 160;

// The link's query, with its leading "?": what lies between the first "?" and the first
// "#". A link without a "?" has none, whatever "&" or "=" it holds.
std::string QueryOf(const std::string& url) {
  const std::string_view beforeFragment = std::string_view(url).substr(0, url.find('#'));
  const size_t q = beforeFragment.find('?');
  return q == std::string_view::npos ? "" : std::string(beforeFragment.substr(q));
}

// The campaign of one attribution response; nothing when it says "false" (`why` empty)
// or when it gives no usable campaign (`why` says why).
std::optional<std::map<std::string, std::string>> ReadResponse(const std::string& response, std::string& why) {
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(response);
  } catch (const nlohmann::json::exception& e) {
    // The reader quotes the token it stopped at, which may be a whole long text.
    why = "not JSON (" + CampaignAttribution::CutCharacters(JsonErrorText(e), kMaxErrorChars) + ")";
    return std::nullopt;
  }
  if (!root.is_object()) {
    why = "not a JSON object";
    return std::nullopt;
  }
  const auto attribution = root.find("attribution");
  if (attribution == root.end()) {
    why = "no \"attribution\"";
    return std::nullopt;
  }
  if ((attribution->is_string() && attribution->get<std::string>() == "false") ||
      (attribution->is_boolean() && !attribution->get<bool>()))
    return std::nullopt;
  if (!attribution->is_object()) {
    why = "\"attribution\" is neither an object nor \"false\"";
    return std::nullopt;
  }
  // Only texts count, checked as a link's values are: a number, list or object would
  // spend the installation's one attribution on what no campaign is called.
  std::map<std::string, std::string> querys;
  const std::pair<const char*, const char*> fields[] = {
      {"campaign", CampaignAttribution::kCampaignKey},
      {"network", CampaignAttribution::kSourceKey},
      {"tracker_id", CampaignAttribution::kMediumKey}};
  for (const auto& [from, to] : fields) {
    const auto it = attribution->find(from);
    const std::string name = std::string("\"") + from + "\"";
    std::string problem;
    if (it == attribution->end())
      problem = "missing";
    else if (!it->is_string())
      problem = std::string("a JSON ") + it->type_name() + ", not a text";
    else if (it->get_ref<const std::string&>().empty())
      problem = "empty";
    else
      AppLinkService::CheckText(it->get_ref<const std::string&>(), problem);
    if (!problem.empty()) {
      why = name + ": " + problem;
      return std::nullopt;
    }
    querys[to] = it->get<std::string>();
  }
  return querys;
}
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
  auto querys = NetworkUtils::ParseQueryParameters(QueryOf(result.targetUrl));
  querys["source"] = "fb";
  if (!querys.count("medium")) querys["medium"] = "cpc";
  if (auto it = querys.find("utm_campaign"); it != querys.end()) querys["campaign"] = it->second;
  Attribution(querys);
}

void CampaignAttribution::OnAttributionResponse(const std::string& serviceName, const std::string& response) {
  ff::Log::Debug("attribution response: {}", response);
  StatisticsController::LogEvent(serviceName + "-res", AttributeMap{{"res", CutCharacters(response, kMaxResChars)}});
  std::string why;
  const auto querys = ReadResponse(response, why);
  if (!why.empty())
    std::fprintf(stderr, "flipfeast: %s response: %s; taken as no attribution\n", serviceName.c_str(), why.c_str());
  if (querys) Attribution(*querys);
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

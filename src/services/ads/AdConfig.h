#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Math.h"
#include "presentation/icons/Icons.h"

namespace Ad {

enum class AdFormat { Inter, Reward, Banner, Native };
const char* FormatName(AdFormat format);

// How the local ad inventory fills, for tests and demos: as configured, never, or always
// and at once.
enum class FillMode { House, None, Fill };
std::optional<FillMode> ParseFillMode(const std::string& text);

// One ad unit: a placement of one ad network, loaded with a delay and a fill rate.
struct AdUnitConfig {
  std::string code;
  std::string channel;  // "fb", "ggo" or "house": which network broker builds it
  AdFormat format = AdFormat::Inter;
  std::string placement;
  float fillRate = 1;      // 0..1: the share of requests that fill
  float loadSeconds = 1;   // how long a request takes to answer
};

// A house ad as the game draws it.
struct Creative {
  std::string title, body, cta;
  ff::IconKind icon = ff::IconKind::Star;
  ff::Color color;
};

// The local mediation's configuration, the text resource "Json/cfg/AdCfg".
struct AdConfig {
  std::string version;
  float retrySeconds = 12;       // a full-screen scene that found no fill asks again after this
  float interCloseSeconds = 3;   // the interstitial's close button appears after this
  float rewardSeconds = 12;      // a rewarded video's length
  float bannerHeightPoints = 50;
  float autoRefreshBannerItv = 30;
  // Scene -> unit codes, in waterfall order. "main_reward" is always there; it and
  // "main_inter", "banner" and "native" hold only units of their own format.
  std::map<std::string, std::vector<std::string>> scenes;
  std::vector<AdUnitConfig> units;
  std::vector<Creative> creatives;

  const AdUnitConfig* Unit(const std::string& code) const;
  // Fill rates and delays as the fill mode wants them.
  void Apply(FillMode mode);

  // Reads and checks the whole text; on any problem returns nothing and sets `error` to
  // one line naming the field. Any text is safe to pass.
  static std::optional<AdConfig> Parse(const std::string& text, std::string& error);
};

}  // namespace Ad

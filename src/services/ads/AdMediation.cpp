/*
 * Holds the one mediation instance and routes calls by scene name to its units. Deploy must
 * succeed first: it fills units_, which owns the units, and scenes_, whose raw pointers refer to
 * them and must be rebuilt whenever units_ is. Requests go through Load and the Show methods to a
 * unit and OnUpdate ticks the units; they answer through Report, which passes the event to the
 * host and may plan another Load. The fill mode and seed live outside the instance, so they
 * outlast Shutdown.
 */
#include "services/ads/AdMediation.h"

#include <cstdio>
#include <stdexcept>

#include "core/Log.h"
#include "scene/Node.h"
#include "services/ads/ADPlatformImp.h"
#include "services/ads/AdHost.h"
#include "services/ads/AdOverlay.h"
#include "services/ads/FBAdBroker.h"

namespace {
std::unique_ptr<AdMediation> gTrader;
Ad::FillMode gFillMode = Ad::FillMode::House;
uint64_t gSeed = 0x5eed;

// The engine's log is off while the game runs; a configuration problem must still be seen.
void Complain(std::string line) {
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  std::fprintf(stderr, "flipfeast: %s\n", line.c_str());
}
}  // namespace

AdMediation& AdMediation::inst() {
  if (!gTrader) gTrader = std::make_unique<AdMediation>();
  return *gTrader;
}

void AdMediation::Shutdown() { gTrader.reset(); }
void AdMediation::SetFillMode(Ad::FillMode mode) { gFillMode = mode; }
Ad::FillMode AdMediation::GetFillMode() { return gFillMode; }
void AdMediation::SetSeed(uint64_t seed) { gSeed = seed; }

bool AdMediation::Deploy(const std::string& cfgText) {
  std::string error;
  auto cfg = Ad::AdConfig::Parse(cfgText, error);
  if (!cfg) {
    Complain("Json/cfg/AdCfg: " + error + "; no ads this run");
    return false;
  }
  cfg->Apply(gFillMode);
  const auto& gen = AdHost::Hooks().genUnit;
  // Built into a local list, so a refused unit returns before any member has been changed.
  std::vector<std::unique_ptr<Ad::AdUnit>> units;
  for (const Ad::AdUnitConfig& u : cfg->units) {
    auto unit = gen ? gen(u) : Ad::ADPlatformImp::GenUnit(u);
    if (!unit) {
      Complain("Json/cfg/AdCfg: unit \"" + u.code + "\": network " + u.channel + " has no " +
               Ad::FormatName(u.format) + " ads; no ads this run");
      return false;
    }
    units.push_back(std::move(unit));
  }
  // Replacing units_ leaves the old scene pointers dangling, so scenes_ is cleared and refilled
  // right after, from the new units.
  units_ = std::move(units);
  scenes_.clear();
  for (const auto& [scene, codes] : cfg->scenes) {
    SceneUnits& s = scenes_[scene];
    // List order is kept: FirstReady takes the earliest ready unit and ShowBanner the front one.
    for (const std::string& code : codes) s.units.push_back(Unit(code));
  }
  // Moved only now, since the loops above still read cfg; the lines below must read config_.
  config_ = std::move(*cfg);
  version_ = config_.version;
  Ad::FBAdBroker::autoRefreshBannerItv = config_.autoRefreshBannerItv;
  network_.SetCreatives(config_.creatives);
  network_.Seed(gSeed);
  deployed_ = true;
  return true;
}

Ad::AdUnit* AdMediation::Unit(const std::string& code) const {
  for (const auto& u : units_)
    if (u->Code() == code) return u.get();
  return nullptr;
}

const AdMediation::SceneUnits* AdMediation::Find(const std::string& scene) const {
  auto it = scenes_.find(scene);
  return it == scenes_.end() ? nullptr : &it->second;
}

Ad::AdUnit* AdMediation::FirstReady(const std::string& scene) const {
  if (const SceneUnits* s = Find(scene))
    for (Ad::AdUnit* u : s->units)
      if (u->IsReady()) return u;
  return nullptr;
}

// A unit listed in several scenes is attributed to the first by name, since the map is sorted. A
// unit in none gives an empty text.
std::string AdMediation::SceneOf(const Ad::AdUnit& unit) const {
  for (const auto& [name, s] : scenes_)
    for (const Ad::AdUnit* u : s.units)
      if (u == &unit) return name;
  return "";
}

void AdMediation::Load(const std::string& scene) {
  const SceneUnits* s = Find(scene);
  if (!s) return;
  // Banner units are skipped here; they are driven through ShowBanner instead.
  for (Ad::AdUnit* u : s->units)
    if (u->Config().format != Ad::AdFormat::Banner) u->Load();
}

bool AdMediation::IsAvailable(const std::string& scene) const { return FirstReady(scene) != nullptr; }

void AdMediation::Show(const std::string& scene, std::function<void(bool)> outcome) {
  Ad::AdUnit* unit = FirstReady(scene);
  if (!unit) throw std::runtime_error(scene + ": no ad ready");
  unit->Show(std::move(outcome));
}

void AdMediation::Show(const std::string& scene, std::function<void()> closed) {
  Ad::AdUnit* unit = FirstReady(scene);
  if (!unit) {
    ff::Log::Debug("AdMediation: {} has no ad ready", scene);
    return;
  }
  // Unlike the rewarded overload, which lets a unit's exception reach the caller, this one ends it
  // as a debug line.
  try {
    unit->Show([closed = std::move(closed)](bool) {
      if (closed) closed();
    });
  } catch (const std::exception& e) {
    ff::Log::Debug("AdMediation: {}", e.what());
  }
}

void AdMediation::ShowBanner(const std::string& scene) {
  const SceneUnits* s = Find(scene);
  if (!s || s->units.empty()) return;
  s->units.front()->ShowBanner();
}

void AdMediation::HideBanner(const std::string& scene) {
  if (const SceneUnits* s = Find(scene))
    for (Ad::AdUnit* u : s->units) u->HideBanner();
}

std::string AdMediation::SceneState(const std::string& scene) const {
  if (!deployed_) return "no_config";
  const SceneUnits* s = Find(scene);
  if (!s) return "no_scene";
  using State = Ad::AdUnit::State;
  auto any = [&](State st) {
    for (const Ad::AdUnit* u : s->units)
      if (u->GetState() == st) return true;
    return false;
  };
  // The order is the priority: with one unit ready and another failed the scene is "ready", and
  // "no_fill" appears only once no unit is showing, ready or loading.
  if (any(State::Showing)) return "showing";
  if (any(State::Ready)) return "ready";
  if (any(State::Loading)) return "loading";
  if (any(State::Failed)) return "no_fill";
  return "idle";
}

void AdMediation::ShowNative(const std::string& scene, std::function<void(Ad::NativeAdView*)> shown) {
  (void)scene, (void)shown;
}

void AdMediation::OnUpdate(float now) {
  for (const auto& u : units_) u->Tick(now);
}

AdOverlay* AdMediation::Overlay(bool create) {
  if (AdOverlay* o = overlay_.Get()) return o;
  ff::Node* root = AdHost::Hooks().root;
  if (!create || !root) return nullptr;
  overlay_ = AdOverlay::Create(*root);
  return overlay_.Get();
}

void AdMediation::Report(const std::string& event, Ad::AdUnit& unit, const std::string& reason, float loadSec) {
  const std::string scene = SceneOf(unit);
  AdReport r{event, unit.Config().channel, unit.Code(), reason, loadSec, version_, unit.FailCount(),
             unit.FailTotal(), scene, Ad::FormatName(unit.Config().format)};
  if (const auto& collect = AdHost::Hooks().collectAdData) collect(r);

  // A full-screen scene left with nothing ready or on its way asks again later.
  if (event != "ad_error" || unit.Config().format == Ad::AdFormat::Banner) return;
  auto it = scenes_.find(scene);
  if (it == scenes_.end() || it->second.retryPending) return;
  // The reporting unit is checked too, so it must have left Loading before it reports, or no retry
  // is planned. If one unit fails while another is still loading, the retry waits until that one
  // fails as well.
  for (const Ad::AdUnit* u : it->second.units)
    if (u->GetState() == Ad::AdUnit::State::Ready || u->GetState() == Ad::AdUnit::State::Loading) return;
  const auto& later = AdHost::Hooks().runDelayed;
  if (!later) return;
  it->second.retryPending = true;
  // The delayed call can outlive this object; the weak pointer expires with alive_ and is tested
  // before `this` is touched.
  std::weak_ptr<int> self = alive_;
  later([this, self, scene] {
    if (self.expired()) return;
    // Cleared before Load, so that a failure during it can plan the next retry.
    scenes_[scene].retryPending = false;
    Load(scene);
  }, config_.retrySeconds);
}

#pragma once
#include <functional>
#include <string>

#include "services/ads/AdConfig.h"

namespace Ad {

// One ad unit of one network, built by the network-adapter factory. A unit loads, says
// whether it is ready, shows, and reports loaded, failed, clicked, shown and closed back
// to the mediation (AdMediation::Report). Units live on the main thread.
class AdUnit {
 public:
  enum class State { Idle, Loading, Ready, Failed, Showing };

  explicit AdUnit(AdUnitConfig config) : config_(std::move(config)) {}
  virtual ~AdUnit() = default;
  AdUnit(const AdUnit&) = delete;
  AdUnit& operator=(const AdUnit&) = delete;

  const AdUnitConfig& Config() const { return config_; }
  const std::string& Code() const { return config_.code; }
  State GetState() const { return state_; }
  bool IsReady() const { return state_ == State::Ready; }
  // Failed loads in a row, and in all.
  int FailCount() const { return failCount_; }
  int FailTotal() const { return failTotal_; }

  // Asks the network for an ad; nothing while loading, loaded or showing.
  virtual void Load() = 0;
  // Full-screen units: shows the loaded ad; `closed(rewarded)` runs once when it closes.
  virtual void Show(std::function<void(bool)> closed) { (void)closed; }
  // Banner units.
  virtual void ShowBanner() {}
  virtual void HideBanner() {}
  // The mediation's main-thread tick, with real seconds since program start.
  virtual void Tick(float now) { (void)now; }

 protected:
  void SetState(State s) { state_ = s; }
  // Report helpers: the state change and the mediation's report in one.
  void ReportLoaded(float loadSec);
  void ReportFailed(const std::string& reason, float loadSec);
  void ReportShown();
  void ReportClicked();
  void ReportClosed();

 private:
  AdUnitConfig config_;
  State state_ = State::Idle;
  int failCount_ = 0;
  int failTotal_ = 0;
};

}  // namespace Ad

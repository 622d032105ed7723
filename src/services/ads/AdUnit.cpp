#include "services/ads/AdUnit.h"

#include "services/ads/ADTrader.h"

namespace Ad {

void AdUnit::ReportLoaded(float loadSec) {
  failCount_ = 0;
  ADTrader::inst().Report("ad_loaded", *this, "", loadSec);
}

void AdUnit::ReportFailed(const std::string& reason, float loadSec) {
  ++failCount_;
  ++failTotal_;
  ADTrader::inst().Report("ad_error", *this, reason, loadSec);
}

void AdUnit::ReportShown() { ADTrader::inst().Report("ad_show", *this); }
void AdUnit::ReportClicked() { ADTrader::inst().Report("ad_click", *this); }
void AdUnit::ReportClosed() { ADTrader::inst().Report("ad_close", *this); }

}  // namespace Ad

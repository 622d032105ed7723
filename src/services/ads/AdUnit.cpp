/*
 * Turns each load result, show, click and close of a unit into a named mediation report and keeps
 * the failure counts; the unit's state is set by its own code.
 */
#include "services/ads/AdUnit.h"

#include "services/ads/AdMediation.h"

namespace Ad {

void AdUnit::ReportLoaded(float loadSec) {
  // A success ends the run of failures, while failTotal_ keeps its sum.
  failCount_ = 0;
  AdMediation::inst().Report("ad_loaded", *this, "", loadSec);
}

void AdUnit::ReportFailed(const std::string& reason, float loadSec) {
  ++failCount_;
  ++failTotal_;
  AdMediation::inst().Report("ad_error", *this, reason, loadSec);
}

void AdUnit::ReportShown() { AdMediation::inst().Report("ad_show", *this); }
void AdUnit::ReportClicked() { AdMediation::inst().Report("ad_click", *this); }
void AdUnit::ReportClosed() { AdMediation::inst().Report("ad_close", *this); }

}  // namespace Ad

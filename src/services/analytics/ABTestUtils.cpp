/*
 * Reads the stored variant back, or draws one and saves it at once, so that the next start finds
 * the key and stays in the same group.
 */
#include "services/analytics/ABTestUtils.h"

#include "core/Random.h"
#include "platform/App.h"
#include "prefs/Prefs.h"

void ABTestUtils::Start() {
  ff::Prefs& prefs = ff::Prefs::Default();
  if (prefs.HasKey(variantName)) {
    _variant = static_cast<Variant>(prefs.GetInt(variantName, 0));
    return;
  }
  static ff::Random fallback(0x5eed);
  ff::Random& random = ff::App::CurrentOrNull() ? ff::App::Current().GetRandom() : fallback;
  const int drawn = random.Range(0, 2);
  _variant = static_cast<Variant>(drawn);
  prefs.SetInt(variantName, drawn);
  prefs.Save();
}

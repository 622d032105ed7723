#include "presentation/HapticsGate.h"

#include "haptics/Haptics.h"

namespace {
// Stand-in for ApplicationModel::isOpenVibrations until the model lands;
// VibrationSetting() is the only reader.
bool gVibrationSetting = true;
}  // namespace

bool HapticsGate::VibrationSetting() { return gVibrationSetting; }
void HapticsGate::SetVibrationSetting(bool on) { gVibrationSetting = on; }

void HapticsGate::MediumImpact() {
  if (!VibrationSetting()) return;
  ff::Haptics::Instance().MediumImpact();
}

/*
 * Passes medium-impact requests to the haptics facility only while vibration is on.
 */
#include "presentation/HapticsGate.h"

#include "haptics/Haptics.h"
#include "model/ApplicationModel.h"

void HapticsGate::MediumImpact() {
  if (!ApplicationModel::isOpenVibrations) return;
  ff::Haptics::Instance().MediumImpact();
}

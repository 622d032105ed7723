#pragma once

// The game's one haptic entry point. It reads the player's vibration setting
// (ApplicationModel::isOpenVibrations) first, so callers (flip landings, take-backs, the
// settings page) never check it themselves.
class HapticsGate {
 public:
  // A medium-impact pulse from the haptics facility, unless vibration is off.
  static void MediumImpact();
};

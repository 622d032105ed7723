/*
 * Counts each pulse request, forwards it to the backend if one is set, and counts separately those
 * the backend reports as taken.
 */
#include "haptics/Haptics.h"

#include "haptics/GamepadHaptics.h"

namespace ff {

Haptics& Haptics::Instance() {
  static Haptics haptics;
  return haptics;
}

void Haptics::MediumImpact() {
  ++pulses_;
  if (backend_ && backend_->MediumImpact()) ++delivered_;
}

void Haptics::OpenGamepads() { backend_ = std::make_unique<GamepadHaptics>(); }
void Haptics::UseNone() { backend_.reset(); }
std::string_view Haptics::BackendName() const { return backend_ ? backend_->Name() : "none"; }

}  // namespace ff

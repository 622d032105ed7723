#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

namespace ff {

// What a pulse is sent to.
class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  virtual std::string_view Name() const = 0;
  // A short, firm pulse; returns whether a device took it.
  virtual bool MediumImpact() = 0;
};

// The haptics facility: one medium-impact pulse behind one entry point. It starts with
// no device (headless runs and tests); the desktop program calls OpenGamepads() so a
// pulse rumbles a connected gamepad where SDL offers rumble, and does nothing otherwise.
// Every request is counted, felt or not, so tests can read how many pulses were asked.
class Haptics {
 public:
  static Haptics& Instance();

  void MediumImpact();
  int PulseCount() const { return pulses_; }
  // Requests a device actually took (a rumbling gamepad).
  int DeliveredCount() const { return delivered_; }
  void ResetCounts() { pulses_ = delivered_ = 0; }

  // Uses SDL game controllers (opened on demand, so one plugged in later is found).
  void OpenGamepads();
  // No device: pulses are only counted.
  void UseNone();
  void SetBackend(std::unique_ptr<HapticsBackend> backend) { backend_ = std::move(backend); }
  std::string_view BackendName() const;

 private:
  Haptics() = default;

  std::unique_ptr<HapticsBackend> backend_;
  int pulses_ = 0;
  int delivered_ = 0;
};

}  // namespace ff

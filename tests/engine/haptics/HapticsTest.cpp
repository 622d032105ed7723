/*
 * Checks how the process-wide haptics object counts pulses asked for against pulses a backend
 * accepted. The tests swap in a backend (none, a counting fake or gamepads), send pulses and
 * compare the two totals. Since every test shares that one object, the fixture resets backend and
 * counts before and after each.
 */
#include <gtest/gtest.h>

#include "haptics/Haptics.h"

namespace {

class CountingBackend : public ff::HapticsBackend {
 public:
  explicit CountingBackend(bool accepts, int* taken) : accepts_(accepts), taken_(taken) {}
  std::string_view Name() const override { return "counting"; }
  bool MediumImpact() override {
    // Counted before answering, so a refused pulse still shows that the backend was reached.
    ++*taken_;
    return accepts_;
  }

 private:
  bool accepts_;
  int* taken_;
};

class HapticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ff::Haptics::Instance().UseNone();
    ff::Haptics::Instance().ResetCounts();
  }
  void TearDown() override { SetUp(); }
};

TEST_F(HapticsTest, WithoutADevicePulsesAreCountedButNotDelivered) {
  auto& h = ff::Haptics::Instance();
  EXPECT_EQ(h.BackendName(), "none");
  h.MediumImpact();
  h.MediumImpact();
  EXPECT_EQ(h.PulseCount(), 2);
  EXPECT_EQ(h.DeliveredCount(), 0);
}

TEST_F(HapticsTest, DeliveredCountsOnlyPulsesTheDeviceTook) {
  int taken = 0;
  auto& h = ff::Haptics::Instance();
  h.SetBackend(std::make_unique<CountingBackend>(true, &taken));
  h.MediumImpact();
  h.SetBackend(std::make_unique<CountingBackend>(false, &taken));
  h.MediumImpact();
  EXPECT_EQ(taken, 2);
  EXPECT_EQ(h.PulseCount(), 2);
  // Swapping backends keeps the totals: one accepted pulse plus one refused gives two sent, one
  // delivered.
  EXPECT_EQ(h.DeliveredCount(), 1);
}

TEST_F(HapticsTest, GamepadBackendWithNoPadAttachedDoesNothingAndDoesNotFail) {
  auto& h = ff::Haptics::Instance();
  h.OpenGamepads();
  EXPECT_EQ(h.BackendName(), "gamepad");
  h.MediumImpact();
  EXPECT_EQ(h.PulseCount(), 1);
  EXPECT_EQ(h.DeliveredCount(), 0);
}

}  // namespace

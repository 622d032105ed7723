#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "scene/Node.h"
#include "tween/TweenManager.h"

namespace ff {

// A tween manager driven by hand in exact 1/30 s frames, and a node under an offset,
// rotated and scaled parent so world and local values differ.
struct TweenFixture : ::testing::Test {
  static constexpr float kDt = 1.0f / 30.0f;
  TweenManager tweens;
  std::unique_ptr<Node> root = std::make_unique<Node>("root");
  Node* node = nullptr;
  int frame = 0;

  void SetUp() override {
    root->SetLocalPosition({10, 20, 30});
    root->SetLocalScale(Vec3(2));
    node = root->CreateChild("node");
  }
  void TearDown() override { tweens.KillAll(); }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      ++frame;
      tweens.Update(kDt, kDt);
    }
  }
};

inline void ExpectVec(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

}  // namespace ff

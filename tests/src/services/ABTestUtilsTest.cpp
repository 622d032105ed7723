/*
 * Checks that the A/B variant is drawn once per install and kept in the preferences, and that the
 * first ABTestUtils outlives scene loads. DrawOnce runs a headless app of its own for each draw,
 * so only the in-memory preferences carry a variant from one run to the next.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "prefs/Prefs.h"
#include "services/analytics/ABTestUtils.h"

namespace {

int DrawOnce(uint64_t seed) {
  ff::AppOptions o;
  o.seed = seed;
  ff::App app(o, std::make_unique<ff::HeadlessPlatform>());
  app.Scenes().Register("T", [](ff::Scene&) {});
  app.Scenes().LoadScene("T");
  ABTestUtils& ab = ABTestUtils::Instance();
  app.RunFrames(1);
  return static_cast<int>(ab.variant());
}

TEST(ABTestUtils, AFreshInstallDrawsAOrBOnceAndKeepsIt) {
  ff::Prefs& prefs = ff::Prefs::Default();
  prefs.OpenInMemory();
  std::set<int> drawn;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    prefs.DeleteAll();
    const int v = DrawOnce(seed);
    EXPECT_EQ(prefs.GetInt("variant_name", -1), v);
    drawn.insert(v);
    // Another seed, 1001 after 1, so a match comes from the stored value and not from repeating
    // the same draw.
    EXPECT_EQ(DrawOnce(seed + 1000), v);  // the stored one is kept
  }
  EXPECT_EQ(drawn, (std::set<int>{0, 1}));
  // A draw gives 0 or 1, so getting 2 back shows that a stored value is taken as it is.
  prefs.SetInt("variant_name", 2);
  EXPECT_EQ(DrawOnce(7), 2);
}

TEST(ABTestUtils, ALaterDuplicateIsDestroyedAndTheFirstStays) {
  ff::Prefs::Default().OpenInMemory();
  ff::App app(ff::AppOptions{}, std::make_unique<ff::HeadlessPlatform>());
  app.Scenes().Register("T", [](ff::Scene& s) { s.CreateNode("ab")->AddComponent<ABTestUtils>(); });
  app.Scenes().LoadScene("T");
  ABTestUtils* first = ABTestUtils::InstanceOrNull();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetNode().GetScene(), &app.Scenes().PersistentScene());
  app.Scenes().LoadScene("T");
  app.RunFrames(1);
  EXPECT_EQ(ABTestUtils::InstanceOrNull(), first);
  EXPECT_EQ(app.Scenes().ActiveScene()->Find("ab")->GetComponent<ABTestUtils>(), nullptr);
}

}  // namespace

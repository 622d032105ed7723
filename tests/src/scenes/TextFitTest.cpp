#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Texts.h"
#include "presentation/LocalText.h"
#include "scene/Scene.h"
#include "support/GameSceneFixture.h"
#include "ui/Text.h"

namespace {

// Every label of the game scene (the HUD, the prompts, every page, the level-complete
// screen, the reward screens, the house ads' cards) in every language, at a phone size:
// each text fits its box at no less than the shrinking floor.
struct TextFitTest : GameSceneFixture, ::testing::WithParamInterface<std::pair<int, int>> {
  std::unique_ptr<ff::HeadlessPlatform> MakePlatform() override {
    return std::make_unique<ff::HeadlessPlatform>(GetParam().first, GetParam().second);
  }
  void TearDown() override {
    std::string error;
    Texts::Use(Texts::kEnglish, error);
    GameSceneFixture::TearDown();
  }

  std::vector<ff::Text*> AllTexts() {
    std::vector<ff::Text*> out;
    for (const auto& root : app->Scenes().ActiveScene()->Roots()) {
      if (auto* t = root->GetComponent<ff::Text>()) out.push_back(t);
      root->GetComponentsInChildren(out, true);
    }
    return out;
  }
  static std::string Where(const ff::Text* t) {
    std::string path;
    for (const ff::Node* n = &t->GetNode(); n; n = n->Parent()) path = "/" + n->Name() + path;
    return path;
  }
  // Fails for a text that would have to shrink below the floor.
  void ExpectFits(const std::string& lang, ff::Text* t) {
    if (t->GetText().empty()) return;
    EXPECT_GE(t->FitScale(), ff::Text::kFitFloor)
        << lang << " " << Where(t) << ": \"" << t->GetText() << "\" at " << t->FontSize() << " in "
        << t->Rect()->Size().x << "x" << t->Rect()->Size().y;
  }
};

TEST_P(TextFitTest, EveryTextFitsItsBoxInEveryLanguage) {
  const std::vector<ff::Text*> texts = AllTexts();
  ASSERT_GT(texts.size(), 40u);
  // The labels whose text the code sets as the game goes, with the longest it can hold.
  std::vector<std::pair<ff::Text*, std::string>> names;
  for (ff::Text* t : texts)
    if (t->GetNode().Name() == "Name" || t->GetNode().Name() == "FoodName") names.push_back({t, ""});
  ASSERT_FALSE(names.empty());
  for (const Texts::Language& lang : Texts::Languages()) {
    std::string error;
    ASSERT_TRUE(Texts::Use(lang.code, error)) << error;
    for (ff::Text* t : texts)
      if (auto* local = t->GetNode().GetComponent<LocalText>()) local->Refresh();
    for (ff::Text* t : texts) {
      if (auto* local = t->GetNode().GetComponent<LocalText>(); local && local->Key() == "hud.level")
        LocalText::Set(t, "hud.level", {{"level", "1000"}});
      if (auto* local = t->GetNode().GetComponent<LocalText>(); local && local->Key().rfind("ad.rewardIn", 0) == 0)
        LocalText::Set(t, "ad.rewardIn", {{"n", "30"}});
      ExpectFits(lang.code, t);
    }
    for (auto& [label, unused] : names)
      for (const std::string& food : ApplicationModel::foodList) {
        LocalText::Set(label, "food." + food);
        ExpectFits(lang.code, label);
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Phones, TextFitTest, ::testing::Values(std::pair{540, 960}, std::pair{360, 800}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace

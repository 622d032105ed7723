#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/GameStartup.h"
#include "model/Texts.h"
#include "presentation/LocalText.h"
#include "scene/Scene.h"
#include "scenes/LoadingController.h"
#include "services/ads/AdConfig.h"
#include "services/ads/AdOverlay.h"
#include "support/GameSceneFixture.h"
#include "ui/Text.h"
#include "ui/game/GamePassPage.h"
#include "ui/pages/FoodPage.h"
#include "ui/pages/GameKeyRewardPage.h"
#include "ui/pages/GameSurpriseGiftPage.h"
#include "ui/pages/SettingPage.h"
#include "ui/pages/SlidePanel.h"
#include "ui/pages/PageManager.h"

namespace {

// Every text of the active scene, hidden ones too.
std::vector<ff::Text*> SceneTexts(ff::App& app) {
  std::vector<ff::Text*> out;
  for (const auto& root : app.Scenes().ActiveScene()->Roots()) {
    if (auto* t = root->GetComponent<ff::Text>()) out.push_back(t);
    root->GetComponentsInChildren(out, true);
  }
  return out;
}

std::string Where(const ff::Text* t) {
  std::string path;
  for (const ff::Node* n = &t->GetNode(); n; n = n->Parent()) path = "/" + n->Name() + path;
  return path;
}

// Fails for a text that would have to shrink below the floor.
void ExpectFits(const std::string& lang, const ff::Text* t) {
  if (t->GetText().empty()) return;
  EXPECT_GE(t->FitScale(), ff::Text::kFitFloor)
      << lang << " " << Where(t) << ": \"" << t->GetText() << "\" at " << t->FontSize() << " in "
      << t->Rect()->Size().x << "x" << t->Rect()->Size().y;
}

const auto kPhones = ::testing::Values(std::pair{540, 960}, std::pair{360, 800});
std::string PhoneName(const ::testing::TestParamInfo<std::pair<int, int>>& info) {
  return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
}

// Every label of the game scene (the HUD, the prompts, every page, the level-complete
// screen, the reward screens) and every house ad, in every language, at a phone size:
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
};

TEST_P(TextFitTest, EveryTextFitsItsBoxInEveryLanguage) {
  const std::vector<ff::Text*> texts = SceneTexts(*app);
  ASSERT_GT(texts.size(), 40u);
  // The labels whose text the code sets as the game goes, with the longest they hold: the
  // food names, and the coin counts and prices (built showing a number) at five digits.
  std::vector<std::pair<ff::Text*, std::string>> names;
  std::vector<std::pair<ff::Text*, std::string>> numbers;  // with the sign they show
  for (ff::Text* t : texts) {
    const std::string& s = t->GetText();
    if (t->GetNode().Name() == "Name" || t->GetNode().Name() == "FoodName") names.push_back({t, ""});
    else if (!s.empty() && s.find_first_not_of("+0123456789") == std::string::npos && std::isdigit(s.back()))
      numbers.push_back({t, s[0] == '+' ? "+" : ""});
  }
  ASSERT_FALSE(names.empty());
  ASSERT_GE(numbers.size(), 8u);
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
    for (auto& [label, sign] : numbers) {
      LocalText::SetNumber(label, 99999, sign);
      ExpectFits(lang.code, label);
    }
    for (auto& [label, unused] : names)
      for (const std::string& food : ApplicationModel::foodList) {
        LocalText::Set(label, "food." + food);
        ExpectFits(lang.code, label);
      }
  }
}

// Every house ad of the shipped configuration, on the banner and on both full-screen cards,
// built in each language as the game builds them in the player's; the ad mark's word keeps
// its whole size.
TEST_P(TextFitTest, EveryHouseAdFitsTheBannerAndTheCardsInEveryLanguage) {
  std::string error;
  const std::optional<Ad::AdConfig> config = Ad::AdConfig::Parse(*ff::Resources::LoadText("Json/cfg/AdCfg"), error);
  ASSERT_TRUE(config) << error;
  for (const Texts::Language& lang : Texts::Languages()) {
    ASSERT_TRUE(Texts::Use(lang.code, error)) << error;
    AdOverlay* overlay = AdOverlay::Create(*app->Scenes().ActiveScene()->CreateNode(std::string("Ads ") + lang.code));
    const AdCardsView& v = overlay->View();
    std::vector<ff::Text*> texts;
    overlay->GetNode().GetComponentsInChildren(texts, true);
    int marks = 0;
    for (const ff::Text* t : texts)
      if (t->GetNode().Parent()->Name() == "AdBadge") {
        ++marks;
        EXPECT_GE(t->FitScale(), 1.0f) << lang.code << " " << Where(t) << ": \"" << t->GetText() << "\"";
      }
    EXPECT_EQ(marks, 3);
    for (const Ad::Creative& c : config->creatives) {
      EXPECT_TRUE(Texts::Has(c.title) && Texts::Has(c.body) && Texts::Has(c.cta)) << c.title;
      overlay->ShowBanner(c, config->bannerHeightPoints, {});
      overlay->ShowInterstitial(c, config->interCloseSeconds, {}, {});
      app->RunFrames(1);
      for (const ff::Text* t : {v.banner.title, v.banner.body, v.banner.ctaText, v.inter.title, v.inter.body,
                                v.inter.ctaText, v.inter.closeCount})
        ExpectFits(lang.code, t);
      overlay->Dismiss();
      overlay->ShowRewarded(c, config->rewardSeconds, {}, {});
      app->RunFrames(1);
      for (const ff::Text* t : {v.reward.title, v.reward.body, v.reward.ctaText, v.reward.timer})
        ExpectFits(lang.code, t);
      overlay->Dismiss();
      overlay->HideBanner();
    }
  }
}

// The screen rectangle a text's words cover, at the size it is drawn, placed by its
// alignment in its box (the line's full height less a little of the font's own leading).
ff::UiRect Inked(ff::Text* t) {
  const ff::UiRect box = t->Rect()->ScreenRect();
  const float perUnit = box.width / t->Rect()->Size().x;
  const float scale = std::clamp(t->FitScale(), ff::Text::kFitFloor, 1.0f) * perUnit;
  const float w = std::min(box.width, t->PreferredWidth() * scale);
  const float h = std::min(box.height, t->PreferredHeight() * scale * 0.85f);
  const int a = static_cast<int>(t->Alignment());
  const float x = a % 3 == 0 ? box.x : a % 3 == 1 ? box.x + (box.width - w) / 2 : box.XMax() - w;
  const float y = a / 3 == 0 ? box.YMax() - h : a / 3 == 1 ? box.y + (box.height - h) / 2 : box.y;
  return {x, y, w, h};
}

// No two texts shown on a screen run over each other.
void ExpectNoOverlaps(const std::string& lang, const std::string& screen, ff::Node& root) {
  std::vector<ff::Text*> all, shown;
  root.GetComponentsInChildren(all, false);
  for (ff::Text* t : all)
    if (t->GetNode().ActiveInHierarchy() && !t->GetText().empty()) shown.push_back(t);
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const ff::UiRect a = Inked(shown[i]), b = Inked(shown[j]);
      const bool apart = a.XMax() <= b.x || b.XMax() <= a.x || a.YMax() <= b.y || b.YMax() <= a.y;
      EXPECT_TRUE(apart) << lang << " " << screen << ": \"" << shown[i]->GetText() << "\" (" << Where(shown[i])
                         << ") runs over \"" << shown[j]->GetText() << "\" (" << Where(shown[j]) << ")";
    }
}

// The HUD and each page opened over it, in every language: no text runs over another.
TEST_P(TextFitTest, NoTextRunsOverAnotherOnAnyScreenInEveryLanguage) {
  ASSERT_TRUE(Settle());
  PageManager& pm = *PageManager::Instance();
  ApplicationModel::User().SetMoneyCount(99999);
  ApplicationModel::User().SetKeyCount(3);
  struct Screen {
    const char* name;
    ff::Component* page;
    std::function<void()> open, close;
  };
  const Screen screens[] = {
      {"settings", pm.settingPage, [&] { pm.settingPage->Open(); }, [&] { pm.settingPage->slide->CloseNow(); }},
      {"food", pm.foodPage, [&] { pm.foodPage->Open(); }, [&] { pm.foodPage->Close(); }},
      {"level complete", pm.gamePassPage, [&] { pm.gamePassPage->Open(); }, [&] { pm.gamePassPage->Close(); }},
      {"chests", pm.keyRewardPage, [&] { pm.keyRewardPage->Open(); }, [&] { pm.keyRewardPage->Close(); }},
      {"surprise gift", pm.surpriseGiftPage, [&] { pm.surpriseGiftPage->Open(); },
       [&] { pm.surpriseGiftPage->Close(); }},
  };
  std::string error;
  // The HUD first: the reward screens hide its bottom row until the next level.
  for (const Texts::Language& lang : Texts::Languages()) {
    ASSERT_TRUE(Texts::Use(lang.code, error)) << error;
    app->RunFrames(2);
    ExpectNoOverlaps(lang.code, "HUD", *app->Scenes().ActiveScene()->Find("Canvas")->FindInDescendants("GamePage"));
  }
  for (const Texts::Language& lang : Texts::Languages()) {
    ASSERT_TRUE(Texts::Use(lang.code, error)) << error;
    for (const Screen& s : screens) {
      s.open();
      Seconds(1.5f);
      ExpectNoOverlaps(lang.code, s.name, s.page->GetNode());
      s.close();
      Seconds(1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Phones, TextFitTest, kPhones, PhoneName);

// The loading screen, built in each language as the game starts in it, its word with all
// its dots.
struct LoadingTextFitTest : ::testing::TestWithParam<std::pair<int, int>> {
  static ff::Routine Never() {
    for (;;) co_await ff::WaitFrame{};
  }
  void TearDown() override {
    LoadingController::dataLoader = nullptr;
    ff::Resources::SetDataDir("");
    std::string error;
    Texts::Use(Texts::kEnglish, error);
  }
};

TEST_P(LoadingTextFitTest, EveryTextFitsItsBoxInEveryLanguage) {
  ff::Resources::SetDataDir(std::string(FF_SOURCE_DIR) + "/data");
  LoadingController::dataLoader = [](auto, auto) { return Never(); };
  for (const Texts::Language& lang : Texts::Languages()) {
    std::string error;
    ASSERT_TRUE(Texts::Use(lang.code, error)) << error;
    ff::App app(ff::AppOptions{}, std::make_unique<ff::HeadlessPlatform>(GetParam().first, GetParam().second));
    GameStartup::RegisterScenes(app.Scenes());
    app.Scenes().LoadScene(GameStartup::kLoadingScene);
    // The dots grow every 0.2 s: at half a second all three show.
    app.RunFrames(16);
    const std::vector<ff::Text*> texts = SceneTexts(app);
    ASSERT_GE(texts.size(), 3u);
    bool dots = false;
    for (const ff::Text* t : texts) {
      dots |= t->GetText() == Texts::Get("loading.text") + "...";
      ExpectFits(lang.code, t);
    }
    EXPECT_TRUE(dots) << lang.code;
    while (ff::MainThreadDispatcher::Pending()) app.RunFrames(1);
  }
}

INSTANTIATE_TEST_SUITE_P(Phones, LoadingTextFitTest, kPhones, PhoneName);

}  // namespace

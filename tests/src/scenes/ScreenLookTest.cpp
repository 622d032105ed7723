#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/GameSceneFixture.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "ui/UiTheme.h"
#include "ui/game/GamePage.h"
#include "ui/game/GamePageKey.h"
#include "ui/game/GamePassPage.h"
#include "ui/game/GamePassPageFoodReward.h"
#include "ui/game/GamePassPageFoodSchedule.h"
#include "ui/game/GamePassPromptController.h"
#include "ui/pages/GameKeyRewardPage.h"
#include "ui/pages/GameSurpriseGiftPage.h"
#include "ui/pages/PageManager.h"

// How the game scene's screens look at two phone sizes, held as layout measurements:
// which rectangles cover or avoid which, and what lies inside its box.
namespace {

struct Phone {
  int w, h;
};

// The contrast ratio of two colours as the web's accessibility guidelines define it: 1 for
// the same colour, 21 for black on white; 4.5 is the least for text to read well.
float Contrast(ff::Color a, ff::Color b) {
  auto luminance = [](ff::Color c) {
    auto channel = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
  };
  const float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

class ScreenLook : public GameSceneFixture, public ::testing::WithParamInterface<Phone> {
 public:
  std::unique_ptr<ff::HeadlessPlatform> MakePlatform() override {
    return std::make_unique<ff::HeadlessPlatform>(GetParam().w, GetParam().h);
  }
  PageManager& Pages() { return *PageManager::Instance(); }
  static ff::UiRect Rect(const ff::Node* n) { return ff::RectTransform::Of(n)->ScreenRect(); }
  static bool Covers(const ff::UiRect& outer, const ff::UiRect& inner) {
    return outer.x <= inner.x + 0.5f && outer.y <= inner.y + 0.5f && outer.XMax() + 0.5f >= inner.XMax() &&
           outer.YMax() + 0.5f >= inner.YMax();
  }
  static bool Overlap(const ff::UiRect& a, const ff::UiRect& b) {
    return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax();
  }

  // The screens over the HUD: how each opens and closes, its coin counter, what lies
  // below that, and its card.
  struct Screen {
    const char* name;
    std::function<void()> open, close;
    std::function<ff::Node*()> content;
    const char* counter;
    const char* below;
    const char* card;
  };
  std::vector<Screen> Screens() {
    PageManager& pm = Pages();
    return {
        {"level complete", [&pm] { pm.gamePassPage->Open(); }, [&pm] { pm.gamePassPage->Close(); },
         [&pm] { return pm.gamePassPage->content; }, "titleGroup/CoinCounter", "passGroup/Ribbon", "passGroup"},
        {"surprise gift", [&pm] { pm.surpriseGiftPage->Open(); }, [&pm] { pm.surpriseGiftPage->Close(); },
         [&pm] { return pm.surpriseGiftPage->content; }, "Top/CoinCounter", "Ribbon", "Card"},
        {"chest room", [&pm] { pm.keyRewardPage->Open(); }, [&pm] { pm.keyRewardPage->Close(); },
         [&pm] { return pm.keyRewardPage->content; }, "Top/CoinCounter", "BestPrize", "Background"},
    };
  }
};

// The screens over the HUD show their coin counter where its level pill is, over all of
// it: never a second dark pill peeking out behind the first. What lies below keeps clear.
TEST_P(ScreenLook, ACoinCounterOverTheHudCoversItsLevelPill) {
  ASSERT_TRUE(Settle());
  const ff::Node* levelPill = Pages().gamePage->GetNode().Find("TopBar/LevelPill");
  ASSERT_NE(levelPill, nullptr);
  for (const Screen& s : Screens()) {
    SCOPED_TRACE(s.name);
    s.open();
    Seconds(1.5f);
    const ff::Node* counter = s.content()->Find(s.counter);
    const ff::Node* below = s.content()->Find(s.below);
    ASSERT_TRUE(counter && below);
    EXPECT_TRUE(Covers(Rect(counter), Rect(levelPill)));
    EXPECT_FALSE(Overlap(Rect(counter), Rect(below)));
    s.close();
    Seconds(1.5f);
  }
}

// Under a screen's card no part of the HUD's bottom row (undo, reset, skip and their
// captions) peeks out; once the screen has gone, the row is back.
TEST_P(ScreenLook, TheHudsBottomRowNeverPeeksOutFromUnderAScreensCard) {
  ASSERT_TRUE(Settle());
  GamePage* hud = Pages().gamePage;
  std::vector<const ff::Node*> row;
  for (ff::Button* b : {hud->unDOBtn, hud->resetBtn, hud->skipBtn}) {
    row.push_back(&b->GetNode());
    row.push_back(b->GetNode().Find("Caption"));
  }
  const ff::UiRect screen{0, 0, static_cast<float>(GetParam().w), static_cast<float>(GetParam().h)};
  for (const Screen& s : Screens()) {
    SCOPED_TRACE(s.name);
    s.open();
    Seconds(1.5f);
    const ff::Node* card = s.content()->Find(s.card);
    ASSERT_NE(card, nullptr);
    for (const ff::Node* n : row) {
      const ff::UiRect r = Rect(n);  // a button scaled away has no size
      if (n->ActiveInHierarchy() && r.width > 0 && r.height > 0 && Overlap(r, screen)) {
        EXPECT_TRUE(Covers(Rect(card), r)) << n->Parent()->Name() << "/" << n->Name();
      }
    }
    s.close();
    Seconds(1.5f);
  }
  // The chest room leads on to the level-complete screen.
  Pages().gamePassPage->Close();
  Seconds(1.5f);
  for (const ff::Node* n : row) EXPECT_TRUE(n->ActiveInHierarchy()) << n->Name();
}

// The word of a bite stands out from the star it sits on.
TEST_P(ScreenLook, TheBiteWordReadsOnItsStar) {
  const ff::Image* star = Pages().gamePage->passPrompt->gameNom;
  const auto* word = star->GetNode().GetComponentInChildren<ff::Text>(true);
  ASSERT_NE(word, nullptr);
  EXPECT_GE(Contrast(word->GetColor(), star->GetColor()), 4.5f);
}

// The declines of the gift and the food offer lie on their cards, under their buttons,
// and read there.
TEST_P(ScreenLook, ADeclineLiesOnItsCardAndReadsThere) {
  const GameSurpriseGiftPage* gift = Pages().surpriseGiftPage;
  const GamePassPageFoodReward* offer = Pages().gamePassPage->foodSchedule->foodReward;
  struct Case {
    const char* name;
    const ff::Node* card;
    const ff::Node* decline;
    const ff::Button* button;
  };
  const Case cases[] = {
      {"surprise gift", gift->content->Find("Card"), &gift->noThanksBtn->GetNode(), gift->videoBtn},
      {"food offer", offer->root, &offer->noThanksText->GetNode(), offer->obtainBtn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.card && c.decline);
    EXPECT_TRUE(Covers(Rect(c.card), Rect(c.decline)));
    EXPECT_FALSE(Overlap(Rect(c.decline), Rect(&c.button->GetNode())));
    const auto* text = c.decline->GetComponentInChildren<ff::Text>(true);
    ASSERT_NE(text, nullptr);
    EXPECT_GE(Contrast(text->GetColor(), c.card->GetComponent<ff::Image>()->GetColor()), 4.5f);
  }
}

// A key in the chest room's slots stands out from its slot, as the gold key in the HUD's
// does; the gold is the key picture's own.
TEST_P(ScreenLook, TheChestRoomsKeysStandOutFromTheirSlots) {
  const ff::Color gold = ff::UiTheme::kMustard;
  for (GamePageKey* slot : Pages().keyRewardPage->keyList) {
    EXPECT_GE(Contrast(gold, slot->keySpriteBgObtain.top), 3.0f) << slot->keyIndex;
    EXPECT_GE(Contrast(gold, slot->keySpriteBgObtain.bottom), 3.0f) << slot->keyIndex;
  }
}

// A won food's name lies inside its card, clear of the button below it: in the chest
// room's pop-up and on the surprise gift.
TEST_P(ScreenLook, AWonFoodsNameSitsInsideItsCardClearOfItsButton) {
  ASSERT_TRUE(Settle());
  GameKeyRewardPage* room = Pages().keyRewardPage;
  GameSurpriseGiftPage* gift = Pages().surpriseGiftPage;
  struct Case {
    const char* name;
    ff::Node* page;
    ff::Node* shows;  // what the page shows once a food is won
    ff::Text* label;
    const char* card;
    ff::Button* button;
  };
  const Case cases[] = {
      {"chest room", room->content, room->rewardFoodPop, room->rewardFoodName, "rewardFoodPop/Card",
       room->rewardFoodPopOkBtn},
      {"surprise gift", gift->content, &gift->foodNameText->GetNode(), gift->foodNameText, "Card", gift->claimBtn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.page->SetActive(true);
    c.shows->SetActive(true);
    c.button->GetNode().SetActive(true);
    c.button->GetNode().SetLocalScale(ff::Vec3(1.1f));  // the top of its pulse
    const ff::UiRect name = Rect(&c.label->GetNode());
    EXPECT_TRUE(Covers(Rect(c.page->Find(c.card)), name));
    EXPECT_FALSE(Overlap(name, Rect(&c.button->GetNode())));
    c.page->SetActive(false);
  }
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreenLook, ::testing::Values(Phone{540, 960}, Phone{1080, 2340}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

}  // namespace

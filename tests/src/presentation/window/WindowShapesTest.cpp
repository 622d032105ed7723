#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/SdlPlatform.h"
#include "presentation/PortraitColumn.h"
#include "render/Screen.h"
#include "services/ads/AdMediation.h"
#include "services/ads/AdOverlay.h"
#include "src/board/BoardFixture.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"
#include "ui/game/GamePage.h"
#include "ui/pages/PageManager.h"

// The real GL driver runs in-process here; Mesa keeps a few allocations of its JIT threads
// past exit, which a sanitizer build would report as leaks of this binary.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

struct Size {
  int w, h;
};

// The game in an offscreen window of any shape, with the banner of the local ads, played
// through SDL's own mouse events in window pixels.
struct WindowShape : BoardFixture {
  ff::SdlPlatform* window = nullptr;

  void SetUp() override {
    BoardFixture::SetUp();
    BriskADManager::SetBackEndFactory(nullptr);
    AdMediation::SetFillMode(Ad::FillMode::Fill);
  }
  void TearDown() override {
    BoardFixture::TearDown();
    AdMediation::SetFillMode(Ad::FillMode::House);
  }

  // Level 1 as shipped: a tomato left of the lower of two breads.
  bool Open(Size s) {
    UseShippedLevels();
    options.offscreen = true;
    options.width = s.w;
    options.height = s.h;
    options.screenshot = "kept";
    PortraitColumn::Apply(options);
    std::string error;
    auto p = ff::SdlPlatform::Create(options, error);
    if (!p) return false;
    window = p.get();
    StartScene(7, std::move(p));
    window->Gl().SetSkipStillFrames(false);
    Settle();
    Frames(30);  // the banner has loaded, undo and skip have grown in
    return true;
  }

  // A point of the game's screen as SDL counts window pixels (from the top left).
  static ff::Vec2 ToWindow(ff::Vec2 p) {
    const ff::ScreenRect v = ff::Screen::View();
    return {v.x + p.x, ff::Screen::SurfaceHeight() - 1 - (v.y + p.y)};
  }
  static void Mouse(Uint32 type, ff::Vec2 screen) {
    const ff::Vec2 w = ToWindow(screen);
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = static_cast<int>(w.x);
      e.motion.y = static_cast<int>(w.y);
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.x = static_cast<int>(w.x);
      e.button.y = static_cast<int>(w.y);
      e.button.button = SDL_BUTTON_LEFT;
    }
    SDL_PushEvent(&e);
  }
  void MouseSwipe(ff::Vec2 from, ff::Vec2 delta) {
    Mouse(SDL_MOUSEBUTTONDOWN, from);
    Frames(1);
    for (int i = 1; i <= 4; ++i) {
      Mouse(SDL_MOUSEMOTION, from + delta * (i / 4.0f));
      Frames(1);
    }
    Mouse(SDL_MOUSEBUTTONUP, from + delta);
    Frames(1);
  }

  FoodController* Tomato() const {
    for (FoodController* f : Pieces())
      if (f->type == FoodType::NORMAL) return f;
    return nullptr;
  }
  // The lower bread, right of the tomato as the level starts.
  FoodController* Bread() const { return gm->RootAt(Tomato()->initRowCol->Right()); }
  FoodController* UpperBread() const { return gm->RootAt(Tomato()->initRowCol->Right().Up()); }

  ff::UiRect RectOf(const char* name) const {
    ff::Node* n = app->Scenes().ActiveScene()->Find("Canvas")->FindInDescendants(name);
    EXPECT_NE(n, nullptr) << name;
    return n ? ff::RectTransform::Of(n)->ScreenRect() : ff::UiRect{};
  }
  struct Named {
    std::string name;
    ff::UiRect rect;
  };
  // What the HUD shows, in the game screen's pixels.
  std::vector<Named> Hud() const {
    std::vector<Named> out;
    for (const char* n : {"SettingBtn", "LevelPill", "FoodBtn", "UndoBtn", "ResetBtn", "HintBtn", "SkipBtn"})
      out.push_back({n, RectOf(n)});
    if (AdOverlay* ad = AdOverlay::Current(); ad && ad->BannerShown())
      out.push_back({"banner", ff::RectTransform::Of(ad->View().banner.root)->ScreenRect()});
    return out;
  }

  // Everything a player needs is on the game's screen, nothing of the HUD lies over
  // anything else of it, and the board's stacks are in the open between its rows, at a
  // size a finger can take.
  void ExpectPlayableLayout() {
    const float w = static_cast<float>(ff::Screen::Width()), h = static_cast<float>(ff::Screen::Height());
    const std::vector<Named> hud = Hud();
    ASSERT_EQ(hud.size(), 8u) << "no banner";
    for (const Named& a : hud) {
      EXPECT_GE(a.rect.x, -0.5f) << a.name;
      EXPECT_GE(a.rect.y, -0.5f) << a.name;
      EXPECT_LE(a.rect.XMax(), w + 0.5f) << a.name;
      EXPECT_LE(a.rect.YMax(), h + 0.5f) << a.name;
      for (const Named& b : hud) {
        if (&a >= &b) continue;
        const bool apart = a.rect.XMax() <= b.rect.x || b.rect.XMax() <= a.rect.x || a.rect.YMax() <= b.rect.y ||
                           b.rect.YMax() <= a.rect.y;
        EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
      }
    }
    const float topRow = RectOf("LevelPill").y, bottomRow = RectOf("UndoBtn").YMax();
    for (FoodController* f : Pieces()) {
      const ff::Vec2 p = Screen(f);
      EXPECT_GT(p.x, 0.1f * w);
      EXPECT_LT(p.x, 0.9f * w);
      EXPECT_GT(p.y, bottomRow);
      EXPECT_LT(p.y, topRow);
    }
    EXPECT_GT(Screen(UpperBread()).y - Screen(Bread()).y, 0.1f * w) << "the board is shrunk";
  }
};

class WindowShapes : public WindowShape, public ::testing::WithParamInterface<Size> {};

TEST_P(WindowShapes, ThePortraitColumnFitsEveryWindowAndPlays) {
  const Size s = GetParam();
  if (!Open(s)) GTEST_SKIP() << "no offscreen window here";
  const ff::ScreenRect view = ff::Screen::View();
  ASSERT_EQ(ff::Screen::SurfaceWidth(), s.w);
  ASSERT_EQ(ff::Screen::SurfaceHeight(), s.h);
  // The design's 9:16 at most, as tall as the window and centred.
  EXPECT_EQ(view.height, s.h);
  EXPECT_LE(view.width * 16, s.h * 9 + 16);
  EXPECT_NEAR(view.x + view.width / 2.0, s.w / 2.0, 1);
  ExpectPlayableLayout();

  // The backdrop beside a column, the game's cream inside it.
  const ff::GlRenderer& gl = window->Gl();
  const uint32_t cream = gl.KeptPixel(view.x + view.width / 2, view.height - 4);
  EXPECT_NEAR(cream >> 24, 0xFF, 2);
  if (view.width < s.w) {
    const uint32_t side = gl.KeptPixel(2, s.h / 2), backdrop = 0xEAD3AEFF;
    EXPECT_EQ(side, backdrop) << std::hex << side;
    EXPECT_EQ(gl.KeptPixel(s.w - 3, s.h / 3), backdrop);
  }
  if (const char* dir = std::getenv("FF_SCREEN_SHEET"))
    window->Gl().SaveScreenshot(std::string(dir) + "/game-" + std::to_string(s.w) + "x" + std::to_string(s.h) +
                                ".png");

  // The mouse in window pixels reaches the board through the column.
  FoodController* tomato = Tomato();
  FoodController* bread = Bread();
  ASSERT_TRUE(tomato && bread);
  MouseSwipe(Screen(tomato), {0.15f * view.width, 0});
  EXPECT_EQ(gm->MovesMade(), 1);
  EXPECT_EQ(tomato->GetNode().Parent(), &bread->GetNode());
  Settle();
  ExpectInvariants();
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowShapes,
                         ::testing::Values(Size{540, 960}, Size{1080, 2340}, Size{360, 800}, Size{768, 1024},
                                           Size{1024, 768}, Size{1280, 720}, Size{1920, 1080}, Size{2560, 1080}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

TEST_F(WindowShape, ResizingDuringAFlipKeepsTheBoardWholeAndInItsPlace) {
  if (!Open({540, 960})) GTEST_SKIP() << "no offscreen window here";
  SDL_Window* sdl = SDL_GL_GetCurrentWindow();
  // Where the stacks lie as a share of the game's screen.
  auto places = [this] {
    std::vector<ff::Vec2> out;
    for (FoodController* f : Pieces())
      out.push_back(Screen(f) / ff::Vec2(ff::Screen::Width(), ff::Screen::Height()));
    return out;
  };
  const std::vector<ff::Vec2> before = places();
  FoodController* tomato = Tomato();
  FoodController* bread = Bread();
  FoodController* upper = UpperBread();
  ASSERT_TRUE(tomato && bread && upper);
  MouseSwipe(Screen(tomato), {80, 0});
  ASSERT_EQ(gm->MovesMade(), 1);
  // Half-way through the turn-over the window goes landscape, then fullscreen and back.
  SDL_SetWindowSize(sdl, 1280, 720);
  Frames(2);
  EXPECT_EQ(ff::Screen::View().width, 405);
  window->ToggleFullscreen();
  Frames(2);
  window->ToggleFullscreen();
  Frames(2);
  SDL_SetWindowSize(sdl, 1280, 720);
  Settle();
  EXPECT_EQ(tomato->GetNode().Parent(), &bread->GetNode());
  ExpectInvariants();
  ExpectPlayableLayout();
  // The same 9:16 shape: the board keeps its place in it.
  const std::vector<ff::Vec2> landscape = places();
  ASSERT_EQ(landscape.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    if (Pieces()[i] == tomato) continue;  // it moved
    EXPECT_NEAR(landscape[i].x, before[i].x, 0.01f) << i;
    EXPECT_NEAR(landscape[i].y, before[i].y, 0.01f) << i;
  }

  // Narrower than the design the view widens to keep the design's width in it: the board
  // keeps about its share of the width (a third more without the fit). Back, it is as it was.
  auto cellShare = [&] { return (Screen(upper).y - Screen(bread).y) / ff::Screen::Width(); };
  const float share = cellShare();
  SDL_SetWindowSize(sdl, 400, 960);
  Frames(3);
  ExpectPlayableLayout();
  EXPECT_NEAR(cellShare() / share, 1, 0.12f);
  SDL_SetWindowSize(sdl, 540, 960);
  Frames(3);
  const std::vector<ff::Vec2> after = places();
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_NEAR(after[i].x, landscape[i].x, 0.01f) << i;
    EXPECT_NEAR(after[i].y, landscape[i].y, 0.01f) << i;
  }
  // And it still plays: the upper bread onto the stack wins.
  MouseSwipe(Screen(upper), {0, -80});
  EXPECT_TRUE(gm->PassGame());
}

}  // namespace

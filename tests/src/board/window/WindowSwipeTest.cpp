#include <SDL.h>

#include "platform/SdlPlatform.h"
#include "src/board/BoardFixture.h"

// The real GL driver runs in-process here; Mesa keeps a few allocations of its JIT threads
// past exit, which a sanitizer build would report as leaks of this binary.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

struct WindowSwipe : BoardFixture {
  // SDL counts window pixels from the top left.
  static void Mouse(Uint32 type, ff::Vec2 p) {
    SDL_Event e{};
    e.type = type;
    const int x = static_cast<int>(p.x), y = kHeight - 1 - static_cast<int>(p.y);
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = SDL_BUTTON_LEFT;
    }
    SDL_PushEvent(&e);
  }
};

TEST_F(WindowSwipe, AMouseDragInTheWindowFlipsAStack) {
  UseLevel(6, {{0, 1, 2, 0}});
  ff::AppOptions o;
  o.offscreen = true;
  o.width = kWidth;
  o.height = kHeight;
  std::string error;
  auto window = ff::SdlPlatform::Create(o, error);
  if (!window) GTEST_SKIP() << "no offscreen window here: " << error;
  StartScene(7, std::move(window));
  Settle();
  FoodController* h = At(0, 1);
  FoodController* a = At(0, 2);
  const ff::Vec2 from = Screen(h);
  Mouse(SDL_MOUSEBUTTONDOWN, from);
  Frames(1);
  for (int px = 20; px <= 80; px += 20) {
    Mouse(SDL_MOUSEMOTION, from + ff::Vec2(px, 0));
    Frames(1);
  }
  Mouse(SDL_MOUSEBUTTONUP, from + ff::Vec2(80, 0));
  Frames(1);
  EXPECT_EQ(gm->MovesMade(), 1);
  EXPECT_EQ(h->GetNode().Parent(), &a->GetNode());
  Settle();
  EXPECT_NEAR(std::abs(h->GetNode().LocalRotation().y), 1, 1e-4f);  // upside down on a
  ExpectInvariants();
}

}  // namespace

/*
 * Pushes hand-made SDL events into the queue of an offscreen 300 by 600 window and checks what
 * comes out as pointer events, key state and screen size. Tests queue their events first; Poll
 * then drains them through the platform into the shared Input and opens a new input frame, so one
 * Poll stands for one game frame. SDL measures y down from the top edge while the engine measures
 * it up from the bottom, so expected positions are flipped.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "input/Input.h"
#include "platform/SdlPlatform.h"

namespace ff {
namespace {

// Real SDL events pushed into the offscreen window's queue, read back as pointer events.
struct PlatformFixture : ::testing::Test {
  std::unique_ptr<SdlPlatform> platform;
  Input input;

  void SetUp() override {
    AppOptions o;
    o.offscreen = true;
    o.width = 300;
    o.height = 600;
    std::string error;
    platform = SdlPlatform::Create(o, error);
    // Skipping inside SetUp also skips the test body, so a null platform is never dereferenced by
    // a test.
    if (!platform) GTEST_SKIP() << "no offscreen window here: " << error;
    // Creating a window can queue events of its own, such as focus or size changes. Pumping
    // gathers them and flushing drops them, so the first Poll sees just what the test pushed.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  // SDL_Event is a union, so the coordinates and device id are written through the member that
  // matches the type.
  static void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.which = which;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = button;
      e.button.which = which;
    }
    SDL_PushEvent(&e);
  }
  // Touch coordinates are fractions of the window, from 0 to 1 starting at the top left, not
  // pixels.
  static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }
  // PollEvents has to come before BeginFrame, which turns the gathered input into the events of
  // this frame. The expectation fails on a quit event, so the quit check calls PollEvents
  // directly.
  std::vector<PointerEvent> Poll() {
    EXPECT_TRUE(platform->PollEvents(input));
    input.BeginFrame();
    return input.FrameEvents();
  }
};

void ExpectEvent(const PointerEvent& e, PointerEventType type, Vec2 pos) {
  EXPECT_EQ(e.type, type);
  EXPECT_NEAR(e.position.x, pos.x, 0.51f);
  EXPECT_NEAR(e.position.y, pos.y, 0.51f);
}

TEST_F(PlatformFixture, LeftMouseDrivesThePointerWithTheOriginBottomLeft) {
  ASSERT_EQ(platform->ScreenWidth(), 300);
  ASSERT_EQ(platform->ScreenHeight(), 600);
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 0);                    // top-left of the window
  Mouse(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_BUTTON_RIGHT);  // other buttons are not the pointer
  Mouse(SDL_MOUSEMOTION, 20, 599);
  Mouse(SDL_MOUSEBUTTONUP, 20, 599);
  const auto ev = Poll();
  ASSERT_EQ(ev.size(), 3u);
  // The flip is 599 - y, so window row 0 becomes 599 and row 599 becomes 0.
  ExpectEvent(ev[0], PointerEventType::Down, {10, 599});
  ExpectEvent(ev[1], PointerEventType::Move, {20, 0});
  ExpectEvent(ev[2], PointerEventType::Up, {20, 0});
  EXPECT_TRUE(input.PointerDownThisFrame());
  EXPECT_TRUE(input.PointerUpThisFrame());
}

TEST_F(PlatformFixture, TheWheelIsAScrollAtTheMouseThatNeitherMovesNorPressesThePointer) {
  auto wheel = [](float y, Uint32 direction, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    // The cast turns half a notch into 0, so that amount survives in preciseY alone.
    e.wheel.y = static_cast<Sint32>(y);
    e.wheel.preciseY = y;
    e.wheel.direction = direction;
    e.wheel.which = which;
    e.wheel.mouseX = 30;
    e.wheel.mouseY = 100;
    SDL_PushEvent(&e);
  };
  wheel(2, SDL_MOUSEWHEEL_NORMAL);
  wheel(0.5f, SDL_MOUSEWHEEL_FLIPPED);  // "natural" scrolling, half a notch from a touchpad
  wheel(3, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID);  // synthesised from a touch screen
  const auto ev = Poll();
  ASSERT_EQ(ev.size(), 2u);
  ExpectEvent(ev[0], PointerEventType::Scroll, {30, 499});
  EXPECT_FLOAT_EQ(ev[0].scroll.y, 2);
  EXPECT_FLOAT_EQ(ev[1].scroll.y, -0.5f);
  EXPECT_FALSE(input.PointerHeld());
  EXPECT_FALSE(input.PointerDownThisFrame());
}

TEST_F(PlatformFixture, FirstFingerOnlyAndSyntheticMouseIgnored) {
  Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f);
  Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
  Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger
  Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f);
  Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
  Finger(SDL_FINGERUP, 8, 0.8f, 0.8f);
  Finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
  const auto ev = Poll();
  ASSERT_EQ(ev.size(), 3u);
  // 0.25 * 300 gives x 75, and (1 - 0.25) * 600 gives y 450.
  ExpectEvent(ev[0], PointerEventType::Down, {75, 450});
  ExpectEvent(ev[1], PointerEventType::Move, {150, 300});
  ExpectEvent(ev[2], PointerEventType::Up, {150, 300});
  // With the first finger gone, the next touch drives the pointer.
  Finger(SDL_FINGERDOWN, 9, 0.1f, 0.9f);
  const auto next = Poll();
  ASSERT_EQ(next.size(), 1u);
  ExpectEvent(next[0], PointerEventType::Down, {30, 60});
}

TEST_F(PlatformFixture, LosingFocusWhileHeldReleasesThePointerAndQuitEnds) {
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
  // Consumes the press in a frame of its own, so the next Poll can hold nothing but the release
  // caused by losing focus.
  Poll();
  ASSERT_TRUE(input.PointerHeld());
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
  const auto ev = Poll();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].type, PointerEventType::Up);
  EXPECT_FALSE(input.PointerHeld());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(platform->PollEvents(input));
}

TEST_F(PlatformFixture, F11TogglesFullScreen) {
  // The fixture has no access to the window itself, but the platform leaves its GL context
  // current, which leads back to it.
  SDL_Window* w = SDL_GL_GetCurrentWindow();
  auto pressF11 = [] {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&e);
  };
  pressF11();
  Poll();
  EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  pressF11();
  Poll();
  EXPECT_FALSE(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

TEST_F(PlatformFixture, KeysAreDownInTheFrameTheyArePressedAndRepeatsAreDropped) {
  auto key = [](Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    SDL_PushEvent(&e);
  };
  key(SDL_KEYDOWN, SDLK_LCTRL);
  key(SDL_KEYDOWN, SDLK_z);
  key(SDL_KEYDOWN, SDLK_F1);  // not one the game reads
  Poll();
  EXPECT_TRUE(input.KeyDownThisFrame(KeyCode::Z));
  EXPECT_TRUE(input.CtrlHeld());
  // A repeat must not count as a new press, yet the key stays held from the first one.
  key(SDL_KEYDOWN, SDLK_z, 1);
  Poll();
  EXPECT_FALSE(input.KeyDownThisFrame(KeyCode::Z));
  EXPECT_TRUE(input.KeyHeld(KeyCode::Z));
  key(SDL_KEYUP, SDLK_z);
  key(SDL_KEYDOWN, SDLK_ESCAPE);
  Poll();
  EXPECT_FALSE(input.KeyHeld(KeyCode::Z));
  EXPECT_TRUE(input.KeyDownThisFrame(KeyCode::Escape));
  // Keys released while the window is away are not left held.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
  Poll();
  EXPECT_FALSE(input.CtrlHeld());
  EXPECT_FALSE(input.KeyHeld(KeyCode::Escape));
}

TEST_F(PlatformFixture, ResizingTheWindowResizesTheScreen) {
  SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 240, 420);
  Poll();
  EXPECT_EQ(platform->ScreenWidth(), 240);
  EXPECT_EQ(platform->ScreenHeight(), 420);
  Mouse(SDL_MOUSEBUTTONDOWN, 0, 0);
  const auto ev = Poll();
  ASSERT_EQ(ev.size(), 1u);
  // The flip follows the new height: 420 - 1 - 0 is 419.
  ExpectEvent(ev[0], PointerEventType::Down, {0, 419});
}

}  // namespace
}  // namespace ff

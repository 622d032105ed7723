/*
 * Smooths the frame time on every update and, when the option is on, draws it as a label whose
 * height is 2% of the screen's.
 */
#include "presentation/FpsOverlay.h"

#include <fmt/format.h>

#include "platform/App.h"
#include "render/Screen.h"
#include "scene/Node.h"
#include "scene/SceneManager.h"
#include "ui/Gui.h"

void FpsOverlay::Awake() {
  if (ff::SceneManager* sm = ff::SceneManager::Current(); sm && !GetNode().Parent()) sm->DontDestroyOnLoad(&GetNode());
}

void FpsOverlay::Update() {
  ff::App* app = ff::App::CurrentOrNull();
  // Without an app there is no clock, so a frame counts as 1/30 s.
  Tick(app ? app->GetClock().UnscaledDeltaTime() : 1.0f / 30);
}

std::string FpsOverlay::Readout() const {
  const float fps = deltaTime > 0 ? 1.0f / deltaTime : 0.0f;
  return fmt::format("{:.1f} ms ({:.0f} fps)", deltaTime * 1000.0f, fps);
}

void FpsOverlay::Tick(float frameTime) {
  // Moves a tenth of the way to the new value: from 16.7 ms, a 26.7 ms frame gives 17.7 ms. It
  // runs before the option check, so the average is kept up even while hidden.
  deltaTime += (frameTime - deltaTime) * 0.1f;
  ff::App* app = ff::App::CurrentOrNull();
  if (!app || !app->Options().showFps) return;
  const int w = ff::Screen::Width(), h = (2 * ff::Screen::Height()) / 100;
  ff::TextStyle style;
  style.fontSize = static_cast<float>(h);
  style.alignment = ff::TextAnchor::UpperLeft;
  ff::Gui::DrawLabel({0, 0, static_cast<float>(w), static_cast<float>(h)}, Readout(), style,
                     ff::Color(0, 0, 0.5f, 1));
}

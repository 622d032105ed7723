#include "scenes/LoadingController.h"

#include <algorithm>
#include <cstdio>

#include "audio/AudioSystem.h"
#include "board/EndlessLevels.h"
#include "model/ApplicationModel.h"
#include "model/Texts.h"
#include "platform/App.h"
#include "scene/Node.h"
#include "scene/SceneManager.h"
#include "scenes/GameScene.h"

void LoadingController::Start() {
  loadDataComplete = false;
  if (ff::App* app = ff::App::CurrentOrNull()) app->SetTargetFrameRate(30);
  auto done = [this] { loadDataComplete = true; };
  auto failed = [this](const std::string& line) { OnLoadFailed(line); };
  StartRoutine(dataLoader ? dataLoader(done, failed) : LoadGameData(done, failed));
  StartRoutine(StartServices());
  textRoutine = StartRoutine(LoadingText());
  StartRoutine(LoadGameScene());
}

ff::Routine LoadingController::StartServices() {
  // The loading screen is on the screen first: its frame never waits for the analytics
  // log to open or the ads to be set up.
  co_await ff::WaitFrame{};
  if (loadFailed) co_return;  // the game is stopping
  GameScene::AddServices(*GetNode().GetScene());
}

ff::Routine LoadingController::LoadGameData(std::function<void()> done,
                                            std::function<void(const std::string&)> failed) {
  // The loading screen's first frame is drawn before the catalogues are read.
  co_await ff::WaitFrame{};
  bool loaded = false;
  co_await ApplicationModel::LoadOrInit([&loaded] { loaded = true; }, std::move(failed));
  if (!loaded) co_return;
  // A player past the catalogue's last level finds the first level made.
  co_await EndlessLevels::MakeForLoading(ApplicationModel::NextLevelNumber());
  done();
}

void LoadingController::OnLoadFailed(const std::string& line) {
  // The data load has switched the engine's log off; this line must still be seen.
  std::fprintf(stderr, "flipfeast: %s\n", line.c_str());
  loadFailed = true;
  StopRoutine(textRoutine);
  if (ff::App* app = ff::App::CurrentOrNull()) app->Quit();
}

void LoadingController::SetFillAmount(float fill) {
  // Clamped, and a sum of steps that lands a rounding error short of full counts as full.
  fillAmount = fill >= 1 - 1e-4f ? 1.0f : std::clamp(fill, 0.0f, 1.0f);
  if (onFillChanged) onFillChanged(fillAmount);
}

void LoadingController::SetLoadText(const std::string& text) {
  loadText = text;
  if (onTextChanged) onTextChanged(loadText);
}

ff::Routine LoadingController::LoadingText() {
  for (;;) {
    const std::string word = Texts::Get("loading.text");
    SetLoadText(word + ".");
    co_await ff::WaitSeconds{0.2f};
    SetLoadText(word + "..");
    co_await ff::WaitSeconds{0.2f};
    SetLoadText(word + "...");
    co_await ff::WaitSeconds{0.2f};
  }
}

ff::Routine LoadingController::LoadGameScene() {
  co_await ff::WaitFrame{};
  if (loadFailed) co_return;
  ff::SceneManager* scenes = ff::SceneManager::Current();
  async = scenes ? scenes->LoadSceneAsync(kGameScene) : nullptr;
  if (!async) co_return;
  async->SetAllowSceneActivation(false);
  enableWait = true;
  // The scene load has only just started, so this reads its first progress. The phase
  // runs once: were it to wait for a progress below one half, a platform already past
  // it would hold the loading screen for ever.
  SetFillAmount(async->Progress());
  enableWait = false;
  co_await ff::WaitFrame{};
  while (!loadDataComplete) {
    SetFillAmount(fillAmount + 0.02f);
    co_await ff::WaitFrame{};
  }
  while (fillAmount < 1) {
    SetFillAmount(fillAmount + 0.04f);
    co_await ff::WaitFrame{};
  }
  // The game's first click is heard: the sound device opening on its worker is waited
  // for, three seconds at most (a sound server that hangs must not hold the game).
  for (int frame = 0; frame < 90 && ff::AudioSystem::Instance().OpeningInBackground(); ++frame)
    co_await ff::WaitFrame{};
  StopRoutine(textRoutine);
  async->SetAllowSceneActivation(true);
}

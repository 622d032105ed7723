/*
 * Puts process-wide services in place before the first frame and registers the scene builders. The
 * data folder can be checked beforehand from the option alone; Prepare then passes the options on
 * to resources, ads, links, sound, haptics, the profile and the language. It looks up the current
 * app globally, so the app has to exist by then for its exit hook to be added. The game scene's
 * builder reads the app's options when it is called, not when it is registered.
 */
#include "app/GameStartup.h"

#include "app/CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "audio/AudioSystem.h"
#include "autoplay/AutoPlayer.h"
#include "autoplay/PagesAutoPlayer.h"
#include "haptics/Haptics.h"
#include "model/ApplicationModel.h"
#include "model/Texts.h"
#include "platform/App.h"
#include "platform/AppOptions.h"
#include "prefs/Prefs.h"
#include "presentation/GameAudioManager.h"
#include "presentation/food/FoodModelFactory.h"
#include "scene/Node.h"
#include "scene/Resources.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "scenes/GameScene.h"
#include "scenes/LoadingScene.h"
#include "services/ads/AdMediation.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/analytics/AppLinkService.h"

bool GameStartup::OpenProfile(const std::string& profileDir) { return ff::Prefs::OpenDefault(profileDir, CommandLine::kAppName); }

bool GameStartup::Prepare(const ff::AppOptions& options) {
  if (!options.dataDir.empty()) ff::Resources::SetDataDir(options.dataDir);
  FoodModelFactory::Register();
  // A mode that cannot be parsed falls back to house ads instead of stopping the start.
  AdMediation::SetFillMode(Ad::ParseFillMode(options.ads).value_or(Ad::FillMode::House));
  AdMediation::SetSeed(options.seed);
  AppLinkService::SetLaunchLink(options.openUrl);
  // Headless runs keep the silent audio and no haptic device. The sound device opens and
  // the clips are synthesised on a worker, so the first frame waits for neither; the
  // loading screen lasts long enough that the game's first click is heard.
  if (!options.headless) {
    ff::Haptics::Instance().OpenGamepads();
    GameAudioManager::UseGameSounds();
    ff::AudioSystem::Instance().OpenDeviceInBackground(GameAudioManager::ClipNames());
    if (ff::App* app = ff::App::CurrentOrNull()) {
      app->onExit.push_back([] {
        ff::AudioSystem::Instance().Shutdown();
        ff::Haptics::Instance().UseNone();
      });
    }
  }
  // The profile must open before the language is chosen, because the stored choice is read from
  // the preferences. A failure does not cut the start short; it just becomes the return value.
  const bool opened = OpenProfile(options.profileDir);
  ChooseLanguage(options.language);
  return opened;
}

bool GameStartup::CheckDataDir(const std::string& dataDir, std::string& error) {
  const char* env = std::getenv("FF_DATA_DIR");
  const std::string dir = dataDir.empty() ? ff::Resources::DataDir() : dataDir;
  // Names the source for the message alone; an FF_DATA_DIR set to an empty text is reported as the
  // default.
  const std::string from = !dataDir.empty() ? "--data" : env && env[0] ? "FF_DATA_DIR" : "the default";
  const std::string catalogue = std::string(ApplicationModel::kLevelCatalogPath) + ".json";
  // Given an error code, the file tests return false on a failed lookup instead of throwing.
  std::error_code ec;
  std::string why;
  if (!std::filesystem::is_directory(dir, ec)) why = "the folder does not exist";
  else if (!std::filesystem::is_regular_file(std::filesystem::path(dir) / catalogue, ec)) why = catalogue + " is missing";
  else return true;
  error = "no game data in " + dir + " (" + from + "): " + why;
  return false;
}

void GameStartup::ChooseLanguage(const std::string& runChoice) {
  const std::string code =
      Texts::Pick(runChoice, ff::Prefs::Default().GetString(Texts::kLanguageKey), Texts::SystemLanguage());
  std::string error;
  if (!Texts::Use(code, error)) {
    std::fprintf(stderr, "%s: %s\n", CommandLine::kAppName, error.c_str());
    // English is tried as a fallback unless it was the language that just failed.
    if (code != Texts::kEnglish && !Texts::Use(Texts::kEnglish, error))
      std::fprintf(stderr, "%s: %s\n", CommandLine::kAppName, error.c_str());
  }
  // Reports the language in use, which after a fallback is not the one picked.
  AnalyticsManager::SetUserProperty("language", Texts::Current());
}

void GameStartup::RegisterScenes(ff::SceneManager& scenes) {
  scenes.Register(kLoadingScene, &LoadingScene::Build);
  scenes.Register(GameScene::kName, [](ff::Scene& scene) {
    GameScene::Build(scene);
    // With --autoplay a player sits on top of the game and plays it through its input:
    // the screens' player taps through the pages, the board's swipes its moves.
    ff::App* app = ff::App::CurrentOrNull();
    if (!app || !app->Options().autoplay) return;
    // The XOR gives this player a seed that differs from the run's own but still repeats with
    // --seed.
    scene.CreateNode("PagesAutoPlayer")->AddComponent<PagesAutoPlayer>(app->Options().seed ^ 0x9a9e5, stdout);
    scene.CreateNode("AutoPlayer")->AddComponent<AutoPlayer>(app->Options().levels, stdout);
  });
}

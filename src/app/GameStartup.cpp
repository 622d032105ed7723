#include "app/GameStartup.h"

#include "platform/AppOptions.h"
#include "prefs/Prefs.h"
#include "scene/Resources.h"
#include "scene/SceneManager.h"
#include "scenes/GameScene.h"
#include "scenes/LoadingScene.h"

bool GameStartup::OpenProfile(const std::string& profileDir) { return ff::Prefs::OpenDefault(profileDir); }

bool GameStartup::Prepare(const ff::AppOptions& options) {
  if (!options.dataDir.empty()) ff::Resources::SetDataDir(options.dataDir);
  return OpenProfile(options.profileDir);
}

void GameStartup::RegisterScenes(ff::SceneManager& scenes) {
  scenes.Register(kLoadingScene, &LoadingScene::Build);
  scenes.Register(GameScene::kName, &GameScene::Build);
}

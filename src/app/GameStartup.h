#pragma once
#include <string>

namespace ff {
class SceneManager;
struct AppOptions;
}

// What main does before the frame loop: the profile folder and the game's scenes.
class GameStartup {
 public:
  static constexpr const char* kLoadingScene = "Loading";
  // Opens the preference store (and so the analytics log beside it) in `profileDir`;
  // empty means the per-user data folder.
  static bool OpenProfile(const std::string& profileDir);
  // The data folder (--data) and the profile folder (--profile) of `options`.
  static bool Prepare(const ff::AppOptions& options);
  // Whether the data folder the run would read (`dataDir`, else FF_DATA_DIR, else the
  // tree's) is the game's: false, with one line for the player in `error`, when it is
  // missing or holds no level catalogue.
  static bool CheckDataDir(const std::string& dataDir, std::string& error);
  // The language of the run's texts: `runChoice` (--lang), else the stored choice, else
  // the system's; sets the analytics user property "language" to it.
  static void ChooseLanguage(const std::string& runChoice);
  // Registers "Loading" and "GAME".
  static void RegisterScenes(ff::SceneManager& scenes);
};

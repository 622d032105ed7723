#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameStartup.h"
#include "core/Log.h"
#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/SingleInstance.h"
#include "platform/SdlPlatform.h"
#include "render/Renderer.h"
#include "model/ApplicationModel.h"
#include "prefs/Prefs.h"
#include "presentation/icons/AppIcon.h"
#include "scenes/GalleryScene.h"
#include "services/analytics/AppLinkService.h"

namespace {

#ifndef __EMSCRIPTEN__
// One copy of the game per profile: two would undo each other's saves. A later copy
// brings the running one to the front, hands it its link, and ends.
enum class Claim { Ours, Unlocked, HandedOver, Refused, BadLink };

Claim ClaimProfile(const ff::AppOptions& o, std::unique_ptr<ff::SingleInstance>& instance) {
  const std::string dir = o.profileDir.empty() ? ff::Prefs::DefaultProfileDir(CommandLine::kAppName) : o.profileDir;
  std::string why;
  instance = ff::SingleInstance::Claim(dir, "instance.lock", why);
  if (instance) return Claim::Ours;
  // A folder that takes no lock file (read-only) still runs: its store keeps changes in
  // memory and says so.
  if (!why.empty()) return Claim::Unlocked;
  // The running copy would refuse a bad link on its own stderr, out of the caller's sight.
  if (!o.openUrl.empty() && AppLinkService::CheckLink(o.openUrl, why).empty()) {
    std::fprintf(stderr, "flipfeast: deep link refused: %s\n", why.c_str());
    return Claim::BadLink;
  }
  if (o.headless) {
    std::fprintf(stderr, "flipfeast: another copy of the game is using the profile in %s\n", dir.c_str());
    return Claim::Refused;
  }
  if (ff::SingleInstance::Send(dir, o.openUrl, why)) {
    std::fprintf(stderr, "flipfeast: the game is already running with the profile in %s; %s\n", dir.c_str(),
                 o.openUrl.empty() ? "brought it to the front" : "handed the link to it");
    return Claim::HandedOver;
  }
  std::fprintf(stderr, "flipfeast: another copy of the game is using the profile in %s and cannot be reached (%s)\n",
               dir.c_str(), why.c_str());
  return Claim::Refused;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto cl = CommandLine::Parse(args, error);
  if (!cl) {
    std::fprintf(stderr, "flipfeast: %s\n", error.c_str());
    return 2;
  }
  if (cl->showHelp) {
    std::fputs(CommandLine::Usage().c_str(), stdout);
    return 0;
  }
  if (cl->showVersion) {
    std::printf("flipfeast %s\n", FF_VERSION);
    return 0;
  }
  ff::AppOptions& o = cl->options;
#ifndef __EMSCRIPTEN__
  // Without its data the game could only fail file by file: say it once, before a window.
  if (!GameStartup::CheckDataDir(o.dataDir, error)) {
    std::fprintf(stderr, "flipfeast: %s\n", error.c_str());
    return 1;
  }
  std::unique_ptr<ff::SingleInstance> instance;
  switch (ClaimProfile(o, instance)) {
    case Claim::HandedOver: return 0;
    case Claim::Refused: return 1;
    case Claim::BadLink: return 2;
    case Claim::Ours:
    case Claim::Unlocked: break;
  }
#endif
  std::unique_ptr<ff::Platform> platform;
  if (o.headless) {
    platform = std::make_unique<ff::HeadlessPlatform>(o.width, o.height);
  } else {
    platform = ff::SdlPlatform::Create(o, error);
    if (!platform) {
      std::fprintf(stderr, "flipfeast: %s\n", error.c_str());
      return 1;
    }
#ifndef __EMSCRIPTEN__
    // The title bar's and the task switcher's icon, drawn by the game's icon code: large
    // enough for a task switcher, and a title bar scales it down.
    constexpr int kIconSize = 128;
    const std::vector<uint8_t> icon = AppIcon::Rgba(kIconSize, AppIcon::Shape::Rounded);
    platform->SetIcon(icon.data(), kIconSize);
#endif
  }
#ifdef __EMSCRIPTEN__
  // The page's frames run after main has returned (App::Run hands them to the browser):
  // there the app lives on and is never destroyed.
  ff::App& app = *new ff::App(o, std::move(platform));
#else
  ff::App app(o, std::move(platform));
#endif
  bool screenshotFailed = false;
  if (!o.screenshot.empty())
    app.onExit.push_back([&] {
      // Said here: the game switches the engine's log off while it runs.
      std::string why;
      screenshotFailed = !app.GetPlatform().GetRenderer().SaveScreenshot(o.screenshot, why);
      if (screenshotFailed)
        std::fprintf(stderr, "flipfeast: no screenshot written to %s: %s\n", o.screenshot.c_str(), why.c_str());
    });
  GameStartup::Prepare(o);
#ifndef __EMSCRIPTEN__
  std::string listenError;
  // A message from a later copy: come to the front, and take its link if it has one.
  if (instance && !instance->Listen(
                      [](std::string link) {
                        ff::MainThreadDispatcher::Enqueue([link = std::move(link)] {
                          if (ff::App* a = ff::App::CurrentOrNull()) a->GetPlatform().Raise();
                          if (!link.empty()) AppLinkService::ReceiveLink(link);
                        });
                      },
                      listenError))
    std::fprintf(stderr, "flipfeast: later copies cannot reach this one (%s)\n", listenError.c_str());
#endif
  GameStartup::RegisterScenes(app.Scenes());
  GalleryScene::Register(app.Scenes());
  app.Scenes().LoadScene(o.gallery ? GalleryScene::kName : GameStartup::kLoadingScene);
  const int status = app.Run();
#ifndef __EMSCRIPTEN__
  instance.reset();  // no more hand-overs into an app that has stopped
#endif
  // A catalogue that could not be used has already been reported in one line.
  if (!ApplicationModel::LoadError().empty()) return 1;
  if (ff::Scene* scene = app.Scenes().ActiveScene(); scene && o.headless)
    std::fprintf(stderr, "flipfeast: scene %s active after %lld frames\n", scene->Name().c_str(),
                 static_cast<long long>(app.GetClock().FrameCount()));
  return status != 0 ? status : screenshotFailed ? 1 : 0;
}

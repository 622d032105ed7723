#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameStartup.h"
#include "core/Log.h"
#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "platform/SdlPlatform.h"
#include "render/Renderer.h"
#include "model/ApplicationModel.h"
#include "scenes/GalleryScene.h"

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
  std::unique_ptr<ff::Platform> platform;
  if (o.headless) {
    platform = std::make_unique<ff::HeadlessPlatform>(o.width, o.height);
  } else {
    platform = ff::SdlPlatform::Create(o, error);
    if (!platform) {
      std::fprintf(stderr, "flipfeast: %s\n", error.c_str());
      return 1;
    }
  }
  ff::App app(o, std::move(platform));
  bool screenshotFailed = false;
  if (!o.screenshot.empty())
    app.onExit.push_back([&] {
      // Said here too: the game switches the engine's log off while it runs.
      screenshotFailed = !app.GetPlatform().GetRenderer().SaveScreenshot(o.screenshot);
      if (screenshotFailed) std::fprintf(stderr, "flipfeast: no screenshot written to %s\n", o.screenshot.c_str());
    });
  GameStartup::Prepare(o);
  GameStartup::RegisterScenes(app.Scenes());
  GalleryScene::Register(app.Scenes());
  app.Scenes().LoadScene(o.gallery ? GalleryScene::kName : GameStartup::kLoadingScene);
  const int status = app.Run();
  // A catalogue that could not be used has already been reported in one line.
  if (!ApplicationModel::LoadError().empty()) return 1;
  if (ff::Scene* scene = app.Scenes().ActiveScene(); scene && o.headless)
    std::fprintf(stderr, "flipfeast: scene %s active after %lld frames\n", scene->Name().c_str(),
                 static_cast<long long>(app.GetClock().FrameCount()));
  return status != 0 ? status : screenshotFailed ? 1 : 0;
}

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "core/Log.h"
#include "platform/App.h"
#include "platform/HeadlessPlatform.h"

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
  auto platform = std::make_unique<ff::HeadlessPlatform>(o.width, o.height);
  ff::App app(o, std::move(platform));
  app.Scenes().Register("Main", [](ff::Scene&) {});
  app.Scenes().LoadScene("Main");
  return app.Run();
}

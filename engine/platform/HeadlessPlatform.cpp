#include "platform/HeadlessPlatform.h"

#include <csignal>

namespace ff {
namespace {

// As the window's library does: SIGTERM and SIGINT ask the game to quit, so it ends through
// its usual exit (held changes get their last try, or are named). A second one while the
// first is being handled ends the process at once, the signal's usual way.
volatile std::sig_atomic_t gQuitSignal = 0;
int gPlatforms = 0;
struct sigaction gOld[2];
constexpr int kSignals[2] = {SIGTERM, SIGINT};

void OnQuitSignal(int sig) {
  if (gQuitSignal) {
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    return;
  }
  gQuitSignal = sig;
}

}  // namespace

HeadlessPlatform::HeadlessPlatform(int width, int height, float dpi) : width_(width), height_(height), dpi_(dpi) {
  if (gPlatforms++ > 0) return;
  gQuitSignal = 0;
  for (int i = 0; i < 2; ++i) {
    struct sigaction sa {};
    sigaction(kSignals[i], nullptr, &gOld[i]);
    // A handler someone else installed (or an ignored signal) is theirs to keep.
    if (gOld[i].sa_handler != SIG_DFL) continue;
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(kSignals[i], &sa, nullptr);
  }
}

HeadlessPlatform::~HeadlessPlatform() {
  if (--gPlatforms > 0) return;
  for (int i = 0; i < 2; ++i) {
    struct sigaction now {};
    sigaction(kSignals[i], nullptr, &now);
    if (now.sa_handler == OnQuitSignal) sigaction(kSignals[i], &gOld[i], nullptr);
  }
}

bool HeadlessPlatform::PollEvents(Input& input) {
  for (const PointerEvent& e : script_) input.Queue(e);
  script_.clear();
  for (const KeyEvent& e : keys_) input.Queue(e);
  keys_.clear();
  return !quit_ && !gQuitSignal;
}

}  // namespace ff

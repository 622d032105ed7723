#include "services/analytics/AppLinkService.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "core/Log.h"
#include "platform/App.h"
#include "platform/MainThreadDispatcher.h"
#include "prefs/Prefs.h"

namespace {
struct State {
  std::mutex lock;
  std::string launchLink;
  std::string profileDir;
  bool initialized = false;
  int activations = 0;
  std::map<std::string, int> events;
  std::function<void(const AppLinkResult&)> linkCallback;  // the app-link request's
} gState;

void Refuse(const std::string& where, const std::string& why) {
  // The engine's log is off while the game runs; a refused link must still be seen.
  std::fprintf(stderr, "flipfeast: %s: %s\n", where.c_str(), why.c_str());
}

void Answer(std::function<void(const AppLinkResult&)> callback, AppLinkResult result) {
  if (!callback) return;
  ff::MainThreadDispatcher::Enqueue([callback = std::move(callback), result = std::move(result)] { callback(result); });
}
}  // namespace

void AppLinkService::SetLaunchLink(std::string url) {
  std::lock_guard l(gState.lock);
  gState.launchLink = std::move(url);
}

void AppLinkService::SetProfileDir(std::string dir) {
  std::lock_guard l(gState.lock);
  gState.profileDir = std::move(dir);
}

std::string AppLinkService::ProfileDir() {
  {
    std::lock_guard l(gState.lock);
    if (!gState.profileDir.empty()) return gState.profileDir;
  }
  const std::string db = ff::Prefs::Default().Path();
  if (db.empty() || db == ":memory:") return "";
  return std::filesystem::path(db).parent_path().string();
}

std::string AppLinkService::CheckLink(const std::string& url, std::string& why) {
  why.clear();
  const std::string scheme = kScheme;
  if (url.size() > kMaxLinkLength) {
    why = "longer than " + std::to_string(kMaxLinkLength) + " characters";
    return "";
  }
  if (url.size() < scheme.size()) {
    why = "not a " + scheme + " link";
    return "";
  }
  for (size_t i = 0; i < scheme.size(); ++i) {
    const char c = url[i] >= 'A' && url[i] <= 'Z' ? static_cast<char>(url[i] - 'A' + 'a') : url[i];
    if (c != scheme[i]) {
      why = "not a " + scheme + " link";
      return "";
    }
  }
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) {
      why = "holds a control character";
      return "";
    }
  return url;
}

bool AppLinkService::IsInitialized() {
  std::lock_guard l(gState.lock);
  return gState.initialized;
}

void AppLinkService::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHide) {
  if (onHide)
    if (ff::App* app = ff::App::CurrentOrNull()) app->onVisibilityChanged.push_back(std::move(onHide));
  ff::MainThreadDispatcher::Enqueue([onInitComplete = std::move(onInitComplete)] {
    {
      std::lock_guard l(gState.lock);
      gState.initialized = true;
    }
    if (onInitComplete) onInitComplete();
  });
}

void AppLinkService::ActivateApp() {
  std::lock_guard l(gState.lock);
  ++gState.activations;
}

void AppLinkService::LogAppEvent(const std::string& name) {
  ff::Log::Debug("app events: {}", name);
  std::lock_guard l(gState.lock);
  ++gState.events[name];
}

void AppLinkService::GetAppLink(std::function<void(const AppLinkResult&)> callback) {
  std::string link;
  {
    std::lock_guard l(gState.lock);
    link = gState.launchLink;
    gState.linkCallback = callback;
  }
  AppLinkResult result;
  if (!link.empty()) {
    std::string why;
    result.targetUrl = CheckLink(link, why);
    if (result.targetUrl.empty()) Refuse("deep link refused", why);
  }
  Answer(std::move(callback), std::move(result));
}

void AppLinkService::FetchDeferredAppLinkData(std::function<void(const AppLinkResult&)> callback) {
  AppLinkResult result;
  const std::string dir = ProfileDir();
  if (!dir.empty()) {
    const std::filesystem::path file = std::filesystem::path(dir) / kDeferredLinkFile;
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
      std::ifstream in(file, std::ios::binary);
      // One line is read, never more than a link may hold.
      std::string line(kMaxLinkLength + 1, '\0');
      in.read(line.data(), static_cast<std::streamsize>(line.size()));
      line.resize(static_cast<size_t>(in.gcount()));
      if (const size_t end = line.find_first_of("\r\n"); end != std::string::npos) line.resize(end);
      std::string why;
      result.targetUrl = CheckLink(line, why);
      if (result.targetUrl.empty() && !line.empty()) Refuse(file.string(), why);
    }
  }
  Answer(std::move(callback), std::move(result));
}

void AppLinkService::ReceiveLink(const std::string& url) {
  std::string why;
  AppLinkResult result;
  result.targetUrl = CheckLink(url, why);
  if (result.targetUrl.empty()) {
    Refuse("deep link refused", why);
    return;
  }
  std::function<void(const AppLinkResult&)> callback;
  {
    std::lock_guard l(gState.lock);
    if (!gState.linkCallback) {
      gState.launchLink = result.targetUrl;
      return;
    }
    callback = gState.linkCallback;
  }
  Answer(std::move(callback), std::move(result));
}

int AppLinkService::Activations() {
  std::lock_guard l(gState.lock);
  return gState.activations;
}

int AppLinkService::AppEventCount(const std::string& name) {
  std::lock_guard l(gState.lock);
  auto it = gState.events.find(name);
  return it == gState.events.end() ? 0 : it->second;
}

void AppLinkService::Reset() {
  std::lock_guard l(gState.lock);
  gState.launchLink.clear();
  gState.profileDir.clear();
  gState.initialized = false;
  gState.activations = 0;
  gState.events.clear();
  gState.linkCallback = nullptr;
}

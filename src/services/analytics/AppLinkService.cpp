/*
 * Keeps the deep-link and app-event state of the process behind one lock and answers link requests
 * through the main-thread queue. A link comes from the start-up setting, from the deferred-link
 * file, or from ReceiveLink during the run, and passes CheckLink before it is answered. GetAppLink
 * also registers its callback for links that arrive later; until then ReceiveLink stores them for
 * it to find. User callbacks run from the queue, with the lock released, so they may call the
 * service again.
 */
#include "services/analytics/AppLinkService.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

#include "core/Log.h"
#include "platform/App.h"
#include "platform/MainThreadDispatcher.h"
#include "prefs/Prefs.h"
#include "services/analytics/ProfileFile.h"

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

// A request is answered even when there is no link, with an empty targetUrl; only an empty
// callback is passed over.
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

// Empty when no folder is set and the preferences live in memory; FetchDeferredAppLinkData then
// answers without looking for a file.
std::string AppLinkService::ProfileDir() {
  {
    std::lock_guard l(gState.lock);
    if (!gState.profileDir.empty()) return gState.profileDir;
  }
  const std::string db = ff::Prefs::Default().Path();
  if (db.empty() || db == ":memory:") return "";
  return std::filesystem::path(db).parent_path().string();
}

// An empty text passes. The length limit counts bytes, not code points, and is tested before the
// scan.
bool AppLinkService::CheckText(std::string_view text, std::string& why) {
  why.clear();
  if (text.size() > kMaxLinkLength) {
    why = "longer than " + std::to_string(kMaxLinkLength) + " characters";
    return false;
  }
  // UTF-8 as RFC 3629 has it: no overlong forms, surrogates or code points past U+10FFFF.
  for (size_t i = 0; i < text.size();) {
    // Reads past the end give 0, which is no continuation byte, so a sequence cut off by the end
    // of the text fails as invalid.
    const auto byte = [&](size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u; };
    const unsigned lead = byte(0);
    // The length a lead byte announces, and the range its second byte must lie in.
    const size_t len = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
               : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    // The narrowed ranges do the work for the special lead bytes: E0 80 is overlong, ED A0 starts
    // a surrogate, and F4 90 lies beyond U+10FFFF.
    const unsigned lo = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned hi = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    bool valid = len == 1 || (len > 1 && byte(1) >= lo && byte(1) <= hi);
    for (size_t k = 2; valid && k < len; ++k) valid = (byte(k) & 0xC0) == 0x80;
    if (!valid) {
      why = "not valid UTF-8";
      return false;
    }
    // The C1 controls are the two-byte forms U+0080 to U+009F.
    if (lead < 0x20 || lead == 0x7f || (lead == 0xC2 && byte(1) <= 0x9F)) {
      why = "holds a control character";
      return false;
    }
    i += len;
  }
  return true;
}

std::string AppLinkService::CheckLink(const std::string& url, std::string& why) {
  if (!CheckText(url, why)) return "";
  const std::string scheme = kScheme;
  bool ours = url.size() >= scheme.size();
  for (size_t i = 0; ours && i < scheme.size(); ++i)
    ours = (url[i] >= 'A' && url[i] <= 'Z' ? static_cast<char>(url[i] - 'A' + 'a') : url[i]) == scheme[i];
  if (!ours) {
    why = "not a " + scheme + " link";
    return "";
  }
  return url;
}

bool AppLinkService::IsInitialized() {
  std::lock_guard l(gState.lock);
  return gState.initialized;
}

// Without a running App the visibility callback is dropped. Each call with one adds a further
// handler.
void AppLinkService::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHide) {
  if (onHide)
    if (ff::App* app = ff::App::CurrentOrNull()) app->onVisibilityChanged.push_back(std::move(onHide));
  ff::MainThreadDispatcher::Enqueue([onInitComplete = std::move(onInitComplete)] {
    {
      std::lock_guard l(gState.lock);
      // Set on the main thread just before onInitComplete runs, so IsInitialized is still false
      // right after Init returns.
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
    // The link is read and the callback stored under one lock. A link received at the same moment
    // is either already in launchLink or finds the callback, so it cannot fall between the two.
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
    const std::string file = (std::filesystem::path(dir) / kDeferredLinkFile).string();
    // One line is read, never more than a link may hold.
    std::string line, why;
    // One byte above the limit: a line of 2049 bytes is too long for CheckLink, whereas one cut to
    // 2048 could pass as a different link.
    switch (ProfileFile::Read(file, kMaxLinkLength + 1, line, why)) {
      case ProfileFile::Result::Missing: break;
      case ProfileFile::Result::Refused: Refuse(file, why); break;
      case ProfileFile::Result::Read:
        if (const size_t end = line.find_first_of("\r\n"); end != std::string::npos) line.resize(end);
        result.targetUrl = CheckLink(line, why);
        // An empty first line means no link and is not reported.
        if (result.targetUrl.empty() && !line.empty()) Refuse(file, why);
        break;
    }
  }
  Answer(std::move(callback), std::move(result));
}

void AppLinkService::ReceiveLink(const std::string& url) {
  std::string why;
  AppLinkResult result;
  // Checked before any state is touched, so a refused link neither replaces the launch link nor
  // reaches the callback.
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
    // Copied, not moved, so that the callback stays registered for the next link.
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
  // Looked up with find, since operator[] would add an entry for each name asked about.
  auto it = gState.events.find(name);
  return it == gState.events.end() ? 0 : it->second;
}

// Answers already queued are not withdrawn and still run afterwards.
void AppLinkService::Reset() {
  std::lock_guard l(gState.lock);
  gState.launchLink.clear();
  gState.profileDir.clear();
  gState.initialized = false;
  gState.activations = 0;
  gState.events.clear();
  gState.linkCallback = nullptr;
}

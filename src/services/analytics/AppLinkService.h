#pragma once
#include <functional>
#include <string>
#include <string_view>

// What the app-events and deep-link service answers for an app-link request.
struct AppLinkResult {
  std::string targetUrl;  // empty: no link
};

// The local app-events and deep-link service. Deep links are flipfeast:// URLs: the one
// the program was started with (--open URL, or the sole argument, as a desktop entry
// registered for the scheme passes it), and a deferred one that an installer or the
// player leaves in the profile folder as "deferred_link.txt" (the first line). Anything
// else, and a deferred-link file that is not a readable plain file, is refused with one
// line. Answers arrive on the main thread, a frame later.
class AppLinkService {
 public:
  AppLinkService() = delete;
  static constexpr const char* kScheme = "flipfeast://";
  static constexpr const char* kDeferredLinkFile = "deferred_link.txt";
  static constexpr size_t kMaxLinkLength = 2048;

  // Set before the service starts.
  static void SetLaunchLink(std::string url);
  // The folder of the deferred-link file; empty: the preference store's folder.
  static void SetProfileDir(std::string dir);
  static std::string ProfileDir();

  // The link when it is a usable flipfeast:// URL (a usable text, below, with the scheme
  // in any case), else empty and `why` says why.
  static std::string CheckLink(const std::string& url, std::string& why);
  // Whether a text may become a campaign value: valid UTF-8 with no control character
  // (C0, DEL, C1) and at most kMaxLinkLength bytes; else `why` says why.
  static bool CheckText(std::string_view text, std::string& why);

  static bool IsInitialized();
  // `onInitComplete` runs on the main thread once set-up has ended; `onHide(shown)` runs
  // whenever the game window is hidden (false) or shown again (true).
  static void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHide);
  static void ActivateApp();
  static void LogAppEvent(const std::string& name);
  static void GetAppLink(std::function<void(const AppLinkResult&)> callback);
  static void FetchDeferredAppLinkData(std::function<void(const AppLinkResult&)> callback);
  // A link handed over while the game runs (a copy started later with a link gives it to
  // this one): checked like the launch link and answered to the app-link request's
  // callback; before that request it becomes the launch link.
  static void ReceiveLink(const std::string& url);

  // What the service has been told (tests, the log).
  static int Activations();
  static int AppEventCount(const std::string& name);
  // Back to not started (tests).
  static void Reset();
};

#pragma once
#include <map>
#include <string>

// Network state carried by every ad event, and the start-up connectivity check.
class NetworkUtils {
 public:
  NetworkUtils() = delete;

  // The last measured state; empty until the first connectivity check has finished.
  static inline std::string mState;

  // "notReachable", "cellular", "wifi" (a local network is up) or "unknow".
  static std::string NetState();
  static std::string GetNetstate();
  // Requests CheckUrl() on a background thread; when it ends (on the main thread) sets
  // mState, "neterror" for a failed request while a network is up, and logs
  // "ad_netstate" with the time the check took.
  static void ReportNetState();

  // Address of the connectivity check: a plain http:// URL. Defaults to loopback; the
  // environment variable FLIPFEAST_NETCHECK_URL overrides the default.
  static std::string CheckUrl();
  static void SetCheckUrl(std::string url);
  static constexpr const char* kDefaultCheckUrl = "http://127.0.0.1:8765/generate_204";
  // Seconds a check may take before it counts as failed.
  static constexpr int kTimeoutMs = 3000;

  // Blocking GET of a plain http:// URL; true when an answer with a status below 400
  // arrived within the timeout.
  static bool HttpGet(const std::string& url, int timeoutMs);

  // Splits a link's query into keys and values: a leading "?" is dropped (for a whole
  // link, everything up to its first "?"), parts split at "&" and ";", each at "=", empty
  // pieces dropped; the first piece is the key, the rest joined by "=" the value;
  // values of a repeated key are joined by ",". Nothing is decoded. Any text is safe.
  static std::map<std::string, std::string> ParseQueryParameters(const std::string& url);
};

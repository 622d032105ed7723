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
  // Runs the connectivity check on a background thread; when it ends (on the main thread)
  // sets mState, "neterror" when it failed while a network is up, and logs "ad_netstate"
  // with the time the check took. With an address configured the check requests it; with
  // none it contacts no host and asks the machine whether a default route is up.
  static void ReportNetState();

  // Address of the connectivity check, an http:// or https:// URL: SetCheckUrl's, else
  // the environment variable FLIPFEAST_NETCHECK_URL, else none (empty).
  static std::string CheckUrl();
  static void SetCheckUrl(std::string url);

  // Whether the routing tables (the texts of /proc/net/route and /proc/net/ipv6_route)
  // hold a default route that is up on an interface other than loopback.
  static bool HasDefaultRoute(const std::string& ipv4Routes, const std::string& ipv6Routes);
  // The machine's own answer: a default route, read from /proc; where /proc has no
  // routing tables, any network interface that is up counts.
  static bool RouteCheck();
  // How long a check may take, in milliseconds, before it counts as failed.
  static constexpr int kTimeoutMs = 3000;

  // Blocking GET; true when an answer with a status from 200 to 399 arrived within the
  // timeout (redirects are not followed, the body is not read). The desktop asks through
  // libcurl, http:// or https:// with the server's certificate checked against the
  // system's (and `caPem`'s, tests); the browser build speaks plain http:// itself.
  static bool HttpGet(const std::string& url, int timeoutMs, const std::string& caPem = {});
  // Whether the check can request `url` at all: an http:// or https:// URL with a host
  // (plain http:// only in the browser). The check names an unusable address in one line.
  static bool UsableCheckUrl(const std::string& url);

  // Splits a link's query into keys and values: a leading "?" is dropped (for a whole
  // link, everything up to its first "?"), parts split at "&" and ";", each at "=", empty
  // pieces dropped; the first piece is the key, the rest joined by "=" the value;
  // values of a repeated key are joined by ",". Nothing is decoded. Any text is safe.
  static std::map<std::string, std::string> ParseQueryParameters(const std::string& url);
};

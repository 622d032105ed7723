/*
 * Measures whether the machine has a network and, on each ReportNetState call, whether a check
 * through it succeeds. ReportNetState queues a coroutine for the main thread; that starts a worker
 * where threads exist, which runs HttpGet on the configured address or RouteCheck without one, and
 * polls it each frame. The coroutine then takes NetState, turns it into neterror if the check
 * failed with a network up, stores it in mState and logs it. GetNetstate hands out mState from
 * then on. ParseQueryParameters stands apart and touches no shared state.
 */
#include "services/ads/NetworkUtils.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <curl/curl.h>
#include <dlfcn.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "core/Threads.h"
#include "platform/App.h"
#include "platform/MainThreadDispatcher.h"
#include "services/analytics/StatisticsController.h"

namespace {
std::mutex gUrlLock;
std::string gCheckUrl;

double RealSeconds() {
  if (ff::App* app = ff::App::CurrentOrNull()) return app->GetClock().RealTime();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Redirects count as success, since they too show that the server answered: 302 passes, 404 does
// not.
constexpr bool SuccessStatus(long status) { return status >= 200 && status <= 399; }

#ifdef __EMSCRIPTEN__
// Closes the socket on every path out.
struct Socket {
  int fd = -1;
  ~Socket() {
    if (fd >= 0) ::close(fd);
  }
};

// The time left is worked out anew on each turn, so a signal that interrupts poll cannot stretch
// the deadline: with 3000 ms to go and an interruption after 1200, the next poll waits 1800.
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    const int r = ::poll(&p, 1, static_cast<int>(left));
    if (r > 0) return (p.revents & (events | POLLHUP | POLLERR)) != 0;
    if (r == 0) return false;
    if (errno != EINTR) return false;
  }
}
#endif
}  // namespace

#ifdef __EMSCRIPTEN__
namespace {
// A page has neither network interfaces nor routing tables to read; the browser's own
// flag says whether it is online (workers have it too, where the check runs).
bool BrowserOnline() {
  return EM_ASM_INT({ return typeof navigator !== 'undefined' && navigator.onLine ? 1 : 0; }) != 0;
}
}  // namespace
#endif

std::string NetworkUtils::NetState() {
#ifdef __EMSCRIPTEN__
  return BrowserOnline() ? "wifi" : "notReachable";
#endif
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return "unknow";
  bool up = false;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // An entry without an address has a null ifa_addr, which must be ruled out before the family
    // is read. Loopback is up even without a network, and an interface that is up but not running
    // has no link.
    if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING))
      continue;
    if (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6) up = true;
  }
  ::freeifaddrs(list);
  // A desktop has no carrier data: any running network interface is the local network.
  return up ? "wifi" : "notReachable";
}

// Before the first check has ended this measures on the spot; afterwards it repeats the stored
// state, which may be neterror, a value NetState never gives.
std::string NetworkUtils::GetNetstate() { return mState.empty() ? NetState() : mState; }

std::string NetworkUtils::CheckUrl() {
  std::lock_guard lock(gUrlLock);
  if (!gCheckUrl.empty()) return gCheckUrl;
  if (const char* env = std::getenv("FLIPFEAST_NETCHECK_URL"); env && *env) return env;
  return "";
}

void NetworkUtils::SetCheckUrl(std::string url) {
  std::lock_guard lock(gUrlLock);
  gCheckUrl = std::move(url);
}

#ifdef __EMSCRIPTEN__
// The page's own request over the browser's socket layer: plain http:// only.
bool NetworkUtils::HttpGet(const std::string& url, int timeoutMs, const std::string&) {
  const std::string scheme = "http://";
  if (url.compare(0, scheme.size(), scheme) != 0) return false;
  const std::string rest = url.substr(scheme.size());
  const size_t slash = rest.find('/');
  std::string hostPort = rest.substr(0, slash);
  const std::string path = slash == std::string::npos ? "/" : rest.substr(slash);
  std::string host = hostPort, port = "80";
  if (!hostPort.empty() && hostPort[0] == '[') {  // [::1]:port
    const size_t close = hostPort.find(']');
    if (close == std::string::npos) return false;
    host = hostPort.substr(1, close - 1);
    if (close + 1 < hostPort.size() && hostPort[close + 1] == ':') port = hostPort.substr(close + 2);
  } else if (const size_t colon = hostPort.rfind(':'); colon != std::string::npos) {
    host = hostPort.substr(0, colon);
    port = hostPort.substr(colon + 1);
  }
  if (host.empty() || port.empty()) return false;

  // One deadline bounds the socket waits of all addresses together, so several slow steps cannot
  // add up to several timeouts.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found) return false;
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addrs(found, &::freeaddrinfo);

  for (addrinfo* a = addrs.get(); a; a = a->ai_next) {
    Socket s;
    s.fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (s.fd < 0) continue;
    // The socket is non-blocking, so connect normally reports EINPROGRESS and the wait happens in
    // WaitFor. Each continue closes this socket through its destructor and tries the next address;
    // once a connection stands, a failure ends the whole request instead.
    if (::connect(s.fd, a->ai_addr, a->ai_addrlen) != 0) {
      if (errno != EINPROGRESS || !WaitFor(s.fd, POLLOUT, deadline)) continue;
      int err = 0;
      socklen_t len = sizeof(err);
      // Writable means just that the attempt has ended; SO_ERROR tells whether it succeeded.
      if (::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) continue;
    }
    const std::string request = "GET " + path + " HTTP/1.0\r\nHost: " + hostPort +
                                "\r\nUser-Agent: flipfeast\r\nConnection: close\r\n\r\n";
    size_t sent = 0;
    while (sent < request.size()) {
      if (!WaitFor(s.fd, POLLOUT, deadline)) return false;
      // MSG_NOSIGNAL turns a closed connection into an error return rather than a SIGPIPE, which
      // by default ends the process. A partial send moves sent forward, and the loop goes on from
      // there.
      const ssize_t n = ::send(s.fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) {
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        return false;
      }
      sent += static_cast<size_t>(n);
    }
    // Only the status line matters.
    std::string head;
    char buf[512];
    // The cap stops a server that never ends its first line. A connection closed early leaves the
    // loop too, and the checks below judge what has arrived.
    while (head.find("\r\n") == std::string::npos && head.size() < 4096) {
      if (!WaitFor(s.fd, POLLIN, deadline)) return false;
      const ssize_t n = ::recv(s.fd, buf, sizeof(buf), 0);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n <= 0) break;
      head.append(buf, static_cast<size_t>(n));
    }
    // "HTTP/1.x NNN ..."
    if (head.size() < 12 || head.compare(0, 5, "HTTP/") != 0) return false;
    const size_t sp = head.find(' ');
    if (sp == std::string::npos || sp + 4 > head.size()) return false;
    int status = 0;
    // In "HTTP/1.1 204" the space is at 8, so indexes 9 to 11 are read and status grows 2, 20,
    // 204. The length test above keeps them inside head.
    for (size_t i = sp + 1; i < sp + 4; ++i) {
      if (head[i] < '0' || head[i] > '9') return false;
      status = status * 10 + (head[i] - '0');
    }
    return SuccessStatus(status);
  }
  return false;
}
#else
namespace {
// libcurl and the TLS libraries behind it are loaded when a check first asks for an
// address, not at start: most runs configure none, and mapping them costs every run
// about 5 MiB of resident memory.
struct Curl {
  CURLcode (*globalInit)(long);
  CURL* (*easyInit)();
  void (*easyCleanup)(CURL*);
  CURLcode (*easySetopt)(CURL*, CURLoption, ...);
  CURLcode (*easyPerform)(CURL*);
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
  CURLU* (*url)();
  void (*urlCleanup)(CURLU*);
  CURLUcode (*urlSet)(CURLU*, CURLUPart, const char*, unsigned int);
  CURLUcode (*urlGet)(const CURLU*, CURLUPart, char**, unsigned int);
  void (*free)(void*);
};

template <class F>
bool Bind(void* lib, const char* name, F& fn) {
  fn = reinterpret_cast<F>(dlsym(lib, name));
  return fn != nullptr;
}

// Null when libcurl cannot be loaded; said once in one line.
const Curl* LoadCurl() {
  // A function-local static is initialised once even if the main thread and a worker arrive
  // together, and a null result is kept as well, so a failed load is not tried again. The table is
  // static too, which keeps the returned pointer valid after the lambda ends.
  static const Curl* loaded = [] () -> const Curl* {
    static Curl c{};
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    const bool ok = lib && Bind(lib, "curl_global_init", c.globalInit) && Bind(lib, "curl_easy_init", c.easyInit) &&
                    Bind(lib, "curl_easy_cleanup", c.easyCleanup) && Bind(lib, "curl_easy_setopt", c.easySetopt) &&
                    Bind(lib, "curl_easy_perform", c.easyPerform) && Bind(lib, "curl_easy_getinfo", c.easyGetinfo) &&
                    Bind(lib, "curl_url", c.url) && Bind(lib, "curl_url_cleanup", c.urlCleanup) &&
                    Bind(lib, "curl_url_set", c.urlSet) && Bind(lib, "curl_url_get", c.urlGet) &&
                    Bind(lib, "curl_free", c.free);
    if (!ok) {
      std::fprintf(stderr, "flipfeast: the connectivity check cannot load libcurl (%s); its address is not asked\n",
                   lib ? "a function is missing" : dlerror());
      return nullptr;
    }
    c.globalInit(CURL_GLOBAL_DEFAULT);
    return &c;
  }();
  return loaded;
}

// Only the status matters: the body is never read, its first bytes end the transfer.
size_t StopAtBody(char*, size_t, size_t, void* userdata) {
  *static_cast<bool*>(userdata) = true;
  return 0;
}
}  // namespace

bool NetworkUtils::HttpGet(const std::string& url, int timeoutMs, const std::string& caPem) {
  if (!UsableCheckUrl(url)) return false;
  // Not null here: UsableCheckUrl has returned true, which it does only after LoadCurl succeeded.
  const Curl* c = LoadCurl();
  std::unique_ptr<CURL, void (*)(CURL*)> handle(c->easyInit(), c->easyCleanup);
  if (!handle) return false;
  CURL* curl = handle.get();
  bool bodyStarted = false;
  c->easySetopt(curl, CURLOPT_URL, url.c_str());
  c->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  c->easySetopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
  c->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);  // it runs on a worker thread
  c->easySetopt(curl, CURLOPT_USERAGENT, "flipfeast");
  c->easySetopt(curl, CURLOPT_WRITEFUNCTION, &StopAtBody);
  c->easySetopt(curl, CURLOPT_WRITEDATA, &bodyStarted);
  curl_blob ca{const_cast<char*>(caPem.data()), caPem.size(), CURL_BLOB_COPY};
  if (!caPem.empty()) c->easySetopt(curl, CURLOPT_CAINFO_BLOB, &ca);
  const CURLcode result = c->easyPerform(curl);
  // StopAtBody returns 0 for the first body bytes, which libcurl reports as a write error; with
  // bodyStarted set that is the expected end, and the status is already in. An answer without a
  // body ends as CURLE_OK.
  if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && bodyStarted)) return false;
  long status = 0;
  c->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  return SuccessStatus(status);
}
#endif

bool NetworkUtils::UsableCheckUrl(const std::string& url) {
#ifdef __EMSCRIPTEN__
  return url.rfind("http://", 0) == 0 && url.size() > 7;
#else
  const Curl* c = LoadCurl();
  if (!c) return false;
  std::unique_ptr<CURLU, void (*)(CURLU*)> parsed(c->url(), c->urlCleanup);
  if (!parsed || c->urlSet(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
  auto part = [&](CURLUPart which) {
    char* text = nullptr;
    if (c->urlGet(parsed.get(), which, &text, 0) != CURLUE_OK || !text) return std::string();
    std::string out(text);
    c->free(text);
    return out;
  };
  const std::string scheme = part(CURLUPART_SCHEME);
  return (scheme == "http" || scheme == "https") && !part(CURLUPART_HOST).empty();
#endif
}

bool NetworkUtils::HasDefaultRoute(const std::string& ipv4Routes, const std::string& ipv6Routes) {
  auto lines = [](const std::string& text, auto each) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::vector<std::string> f;
      for (std::string w; fields >> w && f.size() < 16;) f.push_back(w);
      if (each(f)) return true;
    }
    return false;
  };
  auto flagsUp = [](const std::string& hex) {
    // Checked beforehand so that stoul cannot throw. 0003 has the lowest bit set and counts as up;
    // 0002 does not.
    if (hex.empty() || hex.size() > 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return false;
    return (std::stoul(hex, nullptr, 16) & 0x1) != 0;  // RTF_UP
  };
  // Iface Destination Gateway Flags ...: a destination of 0 is the default route.
  if (lines(ipv4Routes, [&](const std::vector<std::string>& f) {
        // A line with eth0, 00000000, a gateway and 0003 matches. The heading line falls out by
        // itself, as its second field is a word.
        return f.size() >= 4 && f[0] != "lo" && f[1] == "00000000" && flagsUp(f[3]);
      }))
    return true;
  // Destination, prefix length, source, its length, next hop, metric, refs, use, flags, iface.
  return lines(ipv6Routes, [&](const std::vector<std::string>& f) {
    // The table writes an IPv6 address as 32 hex digits without colons, and the default route is
    // the zero address with prefix length 00.
    return f.size() >= 10 && f[9] != "lo" && f[0] == std::string(32, '0') && f[1] == "00" && flagsUp(f[8]);
  });
}

bool NetworkUtils::RouteCheck() {
#ifdef __EMSCRIPTEN__
  return BrowserOnline();
#endif
  auto read = [](const char* path) {
    std::ifstream in(path);
    std::string text, line;
    // A file that cannot be opened gives an empty text, which the fallback below relies on; the
    // line limit bounds the read on a machine with a huge table.
    for (int n = 0; n < 4096 && std::getline(in, line); ++n) text += line + "\n";
    return text;
  };
  const std::string v4 = read("/proc/net/route"), v6 = read("/proc/net/ipv6_route");
  // One readable table is enough to decide by routes. In the fallback unknow passes, since just
  // notReachable counts as a failure.
  if (v4.empty() && v6.empty()) return NetState() != "notReachable";
  return HasDefaultRoute(v4, v6);
}

namespace {
// Parameters are copied into the coroutine frame; a capturing lambda coroutine would
// outlive its captures.
ff::Routine CheckRoutine(double start, std::string url) {
  // Shared by the coroutine and the worker, so it lives until the later of the two lets go, even
  // if the coroutine is dropped while a request still runs.
  struct Result {
    std::atomic<bool> done{false};
    // A plain bool is enough: it is written before the release store to done and read only after
    // the acquire load has seen true.
    bool ok = false;
  };
  auto result = std::make_shared<Result>();
  auto check = [result, url] {
    result->ok = url.empty() ? NetworkUtils::RouteCheck() : NetworkUtils::HttpGet(url, NetworkUtils::kTimeoutMs);
    result->done.store(true, std::memory_order_release);
  };
  // Without threads (the page) the browser's answer is at hand at once.
  if (ff::kHasThreads)
    std::thread(std::move(check)).detach();
  else
    check();
  while (!result->done.load(std::memory_order_acquire)) co_await ff::WaitFrame{};
  NetworkUtils::mState = NetworkUtils::NetState();
  // With no network up, notReachable already explains the failure; neterror is kept for a failed
  // check beside a running interface.
  if (!result->ok && NetworkUtils::mState != "notReachable") NetworkUtils::mState = "neterror";
  StatisticsController::LogAdNetstate(NetworkUtils::mState, RealSeconds() - start);
}
}  // namespace

void NetworkUtils::ReportNetState() {
  // Taken before queueing, so the logged time includes the wait for the dispatcher and for the
  // frame that notices the end.
  const double start = RealSeconds();
  const std::string url = CheckUrl();
  // The address is a setting and may carry credentials: it is not repeated here.
  if (!url.empty() && !UsableCheckUrl(url))
    std::fprintf(stderr,
                 "flipfeast: the connectivity check's address is not a usable http:// or https:// address; "
                 "the check counts as failed\n");
  // The request runs on its own thread; the routine polls its end once a frame, so the
  // result is taken up on the main thread.
  ff::MainThreadDispatcher::Enqueue(
      ff::MainThreadDispatcher::RoutineFactory([start, url] { return CheckRoutine(start, url); }));
}

// ?a=1&b=x=y&a=2 gives a with 1,2 and b with x=y. The pieces are views into url, and strings are
// made just for what is stored.
std::map<std::string, std::string> NetworkUtils::ParseQueryParameters(const std::string& url) {
  std::map<std::string, std::string> result;
  std::string_view query(url);
  if (const size_t q = query.find('?'); q != std::string_view::npos) query.remove_prefix(q + 1);
  if (const size_t hash = query.find('#'); hash != std::string_view::npos) query = query.substr(0, hash);

  auto split = [](std::string_view text, auto isSeparator) {
    std::vector<std::string_view> pieces;
    size_t begin = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i == text.size() || isSeparator(text[i])) {
        if (i > begin) pieces.push_back(text.substr(begin, i - begin));
        begin = i + 1;
      }
    }
    return pieces;
  };
  for (std::string_view part : split(query, [](char c) { return c == '&' || c == ';'; })) {
    const auto pieces = split(part, [](char c) { return c == '='; });
    // A part made only of = signs has no pieces, so this check must come before pieces[0]. In =5
    // the empty front is dropped, and 5 becomes the key with an empty value.
    if (pieces.empty()) continue;
    std::string key(pieces[0]);
    std::string value;
    for (size_t i = 1; i < pieces.size(); ++i) {
      if (i > 1) value += '=';
      value.append(pieces[i]);
    }
    auto [it, inserted] = result.try_emplace(key, value);
    if (!inserted) it->second += "," + value;
  }
  return result;
}

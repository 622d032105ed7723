#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "services/ads/NetworkUtils.h"
#include "support/FakeAnalyticsService.h"

namespace {

using Map = std::map<std::string, std::string>;

TEST(NetworkUtils, QueryParametersSplitAsDocumented) {
  struct Case {
    const char* url;
    Map expected;
  };
  const Case cases[] = {
      {"?campaign=x&source=fb", {{"campaign", "x"}, {"source", "fb"}}},
      {"flipfeast://open?utm_campaign=spring#top", {{"utm_campaign", "spring"}}},
      {"a=1;b=2&&c", {{"a", "1"}, {"b", "2"}, {"c", ""}}},
      {"a=1&a=2&a", {{"a", "1,2,"}}},
      {"k=v=w", {{"k", "v=w"}}},
      {"k==v", {{"k", "v"}}},
      {"=v&=&&;", {{"v", ""}}},
      {"x=%20y+z", {{"x", "%20y+z"}}},  // no decoding
      {"", {}},
      {"?", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(NetworkUtils::ParseQueryParameters(c.url), c.expected) << c.url;
}

TEST(NetworkUtils, QueryParsingSurvivesAnyBytes) {
  std::mt19937 rng(1234);
  const char alphabet[] = "?&;=#a\0\xff";
  for (int i = 0; i < 20000; ++i) {
    std::string s(rng() % 64, '\0');
    for (char& ch : s) ch = (rng() % 3 == 0) ? alphabet[rng() % (sizeof(alphabet) - 1)] : static_cast<char>(rng());
    const Map m = NetworkUtils::ParseQueryParameters(s);
    for (const auto& [k, v] : m) {
      EXPECT_FALSE(k.empty());
      EXPECT_LE(k.size() + v.size(), s.size() * 2);
    }
  }
}

// One-shot HTTP server on a loopback port answering with `reply`.
struct LoopbackServer {
  int fd = -1;
  int port = 0;
  std::thread thread;
  explicit LoopbackServer(std::string reply) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    socklen_t len = sizeof(a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    ::listen(fd, 1);
    thread = std::thread([this, reply] {
      const int c = ::accept(fd, nullptr, nullptr);
      if (c < 0) return;
      char buf[1024];
      (void)::recv(c, buf, sizeof(buf), 0);
      if (!reply.empty()) (void)::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
      ::close(c);
    });
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/generate_204"; }
  ~LoopbackServer() {
    ::shutdown(fd, SHUT_RDWR);
    thread.join();
    ::close(fd);
  }
};

TEST(NetworkUtils, APlainGetSucceedsOnlyOnAnAnswerBelowFourHundred) {
  {
    LoopbackServer server("HTTP/1.0 204 No Content\r\n\r\n");
    EXPECT_TRUE(NetworkUtils::HttpGet(server.Url(), 2000));
  }
  {
    LoopbackServer server("HTTP/1.1 503 Busy\r\n\r\n");
    EXPECT_FALSE(NetworkUtils::HttpGet(server.Url(), 2000));
  }
  {
    LoopbackServer server("");  // closes without a word
    EXPECT_FALSE(NetworkUtils::HttpGet(server.Url(), 2000));
  }
  int closedPort;
  {
    LoopbackServer server("");
    closedPort = server.port;
    (void)NetworkUtils::HttpGet(server.Url(), 500);
  }
  EXPECT_FALSE(NetworkUtils::HttpGet("http://127.0.0.1:" + std::to_string(closedPort) + "/", 500));
  for (const char* bad : {"https://127.0.0.1/", "http://", "http://:80/", "http://[::1/", "ftp://x", ""})
    EXPECT_FALSE(NetworkUtils::HttpGet(bad, 200)) << bad;
}

TEST(NetworkUtils, WithNoAddressConfiguredNoHostIsAsked) {
  ::unsetenv("FLIPFEAST_NETCHECK_URL");
  EXPECT_EQ(NetworkUtils::CheckUrl(), "");
  ::setenv("FLIPFEAST_NETCHECK_URL", "http://127.0.0.1:9/x", 1);
  EXPECT_EQ(NetworkUtils::CheckUrl(), "http://127.0.0.1:9/x");
  NetworkUtils::SetCheckUrl("http://[::1]:9/");
  EXPECT_EQ(NetworkUtils::CheckUrl(), "http://[::1]:9/");
  NetworkUtils::SetCheckUrl("");
  ::unsetenv("FLIPFEAST_NETCHECK_URL");
}

TEST(NetworkUtils, ADefaultRouteThatIsUpMeansConnected) {
  const std::string v4Head = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n";
  const std::string v6Default =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
      "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     eth0\n";
  struct Case {
    std::string v4, v6;
    bool connected;
  };
  const Case cases[] = {
      {v4Head + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\n", "", true},
      {v4Head + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\n", "", false},  // local network only
      {v4Head + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\n", "", false},  // default route down
      {v4Head + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\n", "", false},
      {v4Head, v6Default, true},
      {v4Head, "00000000000000000000000000000000 00 0 00 0 0 0 0 00000003 lo\n", false},
      {"", "", false},
      {"garbage\n\t\t00000000\n", "zz", false},
  };
  for (const Case& c : cases) EXPECT_EQ(NetworkUtils::HasDefaultRoute(c.v4, c.v6), c.connected) << c.v4 << c.v6;
}

TEST(NetworkUtils, AFailedCheckReportsNeterrorUnlessNoNetworkIsUp) {
  FakeAnalytics analytics;
  analytics.Ready();
  ff::App app(ff::AppOptions{}, std::make_unique<ff::HeadlessPlatform>());
  app.Scenes().Register("T", [](ff::Scene&) {});
  app.Scenes().LoadScene("T");
  int closedPort;
  {
    LoopbackServer server("");
    closedPort = server.port;
  }
  NetworkUtils::SetCheckUrl("http://127.0.0.1:" + std::to_string(closedPort) + "/");
  NetworkUtils::mState.clear();
  NetworkUtils::ReportNetState();
  for (int i = 0; i < 3000 && analytics.events.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    app.RunFrames(1);
  }
  NetworkUtils::SetCheckUrl("");
  ASSERT_EQ(analytics.Names(), (std::vector<std::string>{"ad_netstate"}));
  const auto& e = analytics.events[0];
  EXPECT_EQ(e.Keys(), (std::vector<std::string>{"value", "ad_state", "version"}));
  EXPECT_EQ(e.Find("value")->kind, AnalyticsParameter::Kind::Double);
  EXPECT_GT(e.Find("value")->number, 0);
  const std::string expected = NetworkUtils::NetState() == "notReachable" ? "notReachable" : "neterror";
  EXPECT_EQ(e.Find("ad_state")->text, expected);
  EXPECT_EQ(NetworkUtils::GetNetstate(), expected);
  NetworkUtils::mState.clear();
}

}  // namespace

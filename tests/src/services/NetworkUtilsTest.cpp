/*
 * Exercises the static helpers of NetworkUtils: query parsing, the GET behind the connectivity
 * check, address validation, route table reading and the failure report. Requests go to servers
 * the tests run themselves on a loopback port: LoopbackServer handles one connection on its own
 * thread, and TlsLoopbackServer puts a TLS handshake on top of it. The check address, its
 * environment variable and mState are shared by the whole process, so tests that set them reset
 * them afterwards.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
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
  // Text before a ? and after a # is dropped, but a text with no ? is parsed whole. A repeated key
  // joins its values with commas, so a=1&a=2&a gives 1, 2 and an empty value: "1,2,". Extra =
  // signs right after the key are skipped, while a later one belongs to the value.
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
  // The literal contains a NUL, so its length comes from sizeof, less one for the terminator: 9 -
  // 1 leaves indexes 0 to 7.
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

// One-shot server on a loopback port: `serve` gets the accepted connection.
struct LoopbackServer {
  int fd = -1;
  int port = 0;
  std::thread thread;
  // The socket is bound and listening before the constructor returns, so a client may connect at
  // once; the connection waits in the backlog until the thread accepts it.
  explicit LoopbackServer(std::function<void(int)> serve) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    socklen_t len = sizeof(a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    ::listen(fd, 1);
    // The thread keeps this, so the object must stay where it is; its destructor and thread member
    // rule out both copying and moving.
    thread = std::thread([this, serve = std::move(serve)] {
      const int c = ::accept(fd, nullptr, nullptr);
      if (c < 0) return;
      serve(c);
      ::close(c);
    });
  }
  // Reads the request, answers with `reply` (nothing: closes without a word); with
  // `holdOpen` it then waits for the client to hang up.
  explicit LoopbackServer(std::string reply, bool holdOpen = false)
      : LoopbackServer([reply, holdOpen](int c) {
          char buf[1024];
          (void)::recv(c, buf, sizeof(buf), 0);
          // MSG_NOSIGNAL turns a client that has already left into a send error instead of a
          // SIGPIPE that would end the whole test run.
          if (!reply.empty()) (void)::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
          pollfd p{c, POLLIN, 0};
          // recv returns 0 once the client closes. A silent client is waited for at most 3000 ms
          // per poll, so the join in the destructor comes to an end.
          while (holdOpen && ::poll(&p, 1, 3000) > 0 && ::recv(c, buf, sizeof(buf), 0) > 0) {
          }
        }) {}
  std::string Url(const char* scheme = "http") const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + "/generate_204";
  }
  // The order matters: shutdown wakes a thread still in accept, join waits until it no longer uses
  // fd, and only then may the descriptor be closed and its number reused.
  ~LoopbackServer() {
    ::shutdown(fd, SHUT_RDWR);
    thread.join();
    ::close(fd);
  }
};

// A TLS server for 127.0.0.1 with a fresh self-signed certificate, `pem`.
struct TlsLoopbackServer {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{EVP_EC_gen("P-256"), &EVP_PKEY_free};
  std::unique_ptr<X509, decltype(&X509_free)> cert{X509_new(), &X509_free};
  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx{SSL_CTX_new(TLS_server_method()), &SSL_CTX_free};
  std::string pem;
  // Its thread uses ctx, so it is created after the context has its certificate and key, and is
  // stopped before the context is freed.
  std::unique_ptr<LoopbackServer> server;

  explicit TlsLoopbackServer(std::string reply) {
    X509* c = cert.get();
    ASN1_INTEGER_set(X509_get_serialNumber(c), 1);
    X509_gmtime_adj(X509_getm_notBefore(c), -60);
    X509_gmtime_adj(X509_getm_notAfter(c), 3600);
    X509_set_pubkey(c, key.get());
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                               -1, 0);
    X509_set_issuer_name(c, name);
    // The field counts from zero: 2 stands for X.509 version 3, the one that has extensions.
    X509_set_version(c, 2);
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, c, c, nullptr, nullptr, 0);
    // A client that connects to an IP address checks it against the IP entry of the subject
    // alternative name. CA:TRUE lets the certificate be its own trust anchor.
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, {NID_basic_constraints, "CA:TRUE"}}) {
      X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
      X509_add_ext(c, ext, -1);
      X509_EXTENSION_free(ext);
    }
    // The signature covers the fields and extensions set above, so signing has to come after them.
    X509_sign(c, key.get(), EVP_sha256());
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, c);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    pem.assign(data, static_cast<size_t>(size));
    BIO_free(bio);
    SSL_CTX_use_certificate(ctx.get(), c);
    SSL_CTX_use_PrivateKey(ctx.get(), key.get());
    server = std::make_unique<LoopbackServer>([this, reply](int fd) {
      SSL* ssl = SSL_new(ctx.get());
      SSL_set_fd(ssl, fd);
      // A client that refuses the certificate or speaks no TLS fails the handshake and gets no
      // reply.
      if (SSL_accept(ssl) == 1) {
        char buf[1024];
        (void)SSL_read(ssl, buf, sizeof(buf));
        (void)SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
        SSL_shutdown(ssl);
      }
      // SSL_free leaves the descriptor open, since SSL_set_fd does not hand over ownership;
      // LoopbackServer's thread closes it after this returns.
      SSL_free(ssl);
    });
  }
  ~TlsLoopbackServer() { server.reset(); }
};

TEST(NetworkUtils, AGetSucceedsOnlyOnAStatusFromTwoHundredToThreeNinetyNine) {
  struct Case {
    std::string reply;
    bool ok;
    bool holdOpen = false;
  };
  const Case cases[] = {
      {"HTTP/1.0 204 No Content\r\n\r\n", true},
      {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", true},
      {"HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:9/\r\nContent-Length: 0\r\n\r\n", true},  // not followed
      {"HTTP/1.1 503 Busy\r\nContent-Length: 0\r\n\r\n", false},
      {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", false},
      {"HTTP/1.1 000 Zero\r\nContent-Length: 0\r\n\r\n", false},
      {"HTTP/1.1 099 Low\r\nContent-Length: 0\r\n\r\n", false},
      {"nonsense\r\n\r\n", false},
      {"", false},  // closes without a word
      // A long body still coming is not waited for: the status has arrived.
      {"HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n" + std::string(4096, 'x'), true, true},
  };
  for (const Case& c : cases) {
    LoopbackServer server(c.reply, c.holdOpen);
    EXPECT_EQ(NetworkUtils::HttpGet(server.Url(), 2000), c.ok) << c.reply.substr(0, 40);
  }
  // Only the number outlives the block: its server is then gone, so the GET below finds nobody
  // listening.
  int closedPort;
  {
    LoopbackServer server("");
    closedPort = server.port;
    (void)NetworkUtils::HttpGet(server.Url(), 500);
  }
  EXPECT_FALSE(NetworkUtils::HttpGet("http://127.0.0.1:" + std::to_string(closedPort) + "/", 500));
  for (const char* bad : {"http://", "http://:80/", "http://[::1/", "ftp://x", "file:///etc/hostname", ""})
    EXPECT_FALSE(NetworkUtils::HttpGet(bad, 200)) << bad;
}

TEST(NetworkUtils, AnHttpsAddressIsAskedOverTlsWithTheCertificateChecked) {
  {
    TlsLoopbackServer tls("HTTP/1.1 204 No Content\r\n\r\n");
    EXPECT_TRUE(NetworkUtils::HttpGet(tls.server->Url("https"), 2000, tls.pem));
  }
  {
    // Same server and reply as above; only the missing third argument, the trusted certificate,
    // makes the request fail.
    TlsLoopbackServer tls("HTTP/1.1 204 No Content\r\n\r\n");
    EXPECT_FALSE(NetworkUtils::HttpGet(tls.server->Url("https"), 2000)) << "a certificate nobody vouches for";
  }
  {
    TlsLoopbackServer tls("HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n");
    EXPECT_FALSE(NetworkUtils::HttpGet(tls.server->Url("https"), 2000, tls.pem));
  }
  // This server answers the TLS greeting with a plain 204, which must not count as an answer.
  LoopbackServer plain("HTTP/1.0 204 No Content\r\n\r\n");
  EXPECT_FALSE(NetworkUtils::HttpGet(plain.Url("https"), 2000)) << "no TLS on the other end";
}

TEST(NetworkUtils, WithNoAddressConfiguredNoHostIsAsked) {
  ::unsetenv("FLIPFEAST_NETCHECK_URL");
  EXPECT_EQ(NetworkUtils::CheckUrl(), "");
  ::setenv("FLIPFEAST_NETCHECK_URL", "http://127.0.0.1:9/x", 1);
  EXPECT_EQ(NetworkUtils::CheckUrl(), "http://127.0.0.1:9/x");
  // An address set in code wins over the variable, which still holds the other one.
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
  // Flags are hexadecimal and their lowest bit means up: 0003 has it, 0002 does not. A route on lo
  // does not count even when up, and garbled lines are passed over without error.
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
  int closedPort;
  {
    LoopbackServer server("");
    closedPort = server.port;
  }
  struct Case {
    std::string url, line;
  };
  const std::string unusable =
      "flipfeast: the connectivity check's address is not a usable http:// or https:// address; the check counts "
      "as failed\n";
  const Case cases[] = {
      {"http://127.0.0.1:" + std::to_string(closedPort) + "/", ""},  // nobody answers: no line
      {"ftp://127.0.0.1:" + std::to_string(closedPort) + "/", unusable},
      {"http://:80/", unusable},
  };
  for (const Case& c : cases) {
    FakeAnalytics analytics;
    analytics.Ready();
    ff::App app(ff::AppOptions{}, std::make_unique<ff::HeadlessPlatform>());
    app.Scenes().Register("T", [](ff::Scene&) {});
    app.Scenes().LoadScene("T");
    NetworkUtils::SetCheckUrl(c.url);
    NetworkUtils::mState.clear();
    testing::internal::CaptureStderr();
    NetworkUtils::ReportNetState();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line) << c.url;
    // The event is delivered while frames run, so the loop alternates a 1 ms sleep and a frame
    // until it arrives, for at most 3000 rounds.
    for (int i = 0; i < 3000 && analytics.events.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      app.RunFrames(1);
    }
    // Reset before the assertion, which would leave the test on failure.
    NetworkUtils::SetCheckUrl("");
    ASSERT_EQ(analytics.Names(), (std::vector<std::string>{"ad_netstate"}));
    const auto& e = analytics.events[0];
    EXPECT_EQ(e.Keys(), (std::vector<std::string>{"value", "ad_state", "version"}));
    EXPECT_EQ(e.Find("value")->kind, AnalyticsParameter::Kind::Double);
    EXPECT_GT(e.Find("value")->number, 0);
    // The machine running the test may have no network; the failed request is then reported as
    // notReachable.
    const std::string expected = NetworkUtils::NetState() == "notReachable" ? "notReachable" : "neterror";
    EXPECT_EQ(e.Find("ad_state")->text, expected);
    EXPECT_EQ(NetworkUtils::GetNetstate(), expected);
    NetworkUtils::mState.clear();
  }
}

// The scheme is matched without regard to case. A port alone is no host, and a space makes the
// host unusable.
TEST(NetworkUtils, OnlyHttpAndHttpsAddressesWithAHostAreUsable) {
  for (const char* url : {"http://127.0.0.1:9/x", "https://connectivity.example/generate_204", "HTTPS://Example.org",
                          "http://[::1]:8080/"})
    EXPECT_TRUE(NetworkUtils::UsableCheckUrl(url)) << url;
  for (const char* url : {"", "example.org/x", "ftp://example.org/", "file:///etc/hostname", "http://", "https://:443/",
                          "gopher://example.org/", "http://exa mple.org/"})
    EXPECT_FALSE(NetworkUtils::UsableCheckUrl(url)) << url;
}

}  // namespace

/*
 * Lets one process hold a folder through an exclusive file lock and receive short messages from
 * later processes over an abstract Unix socket. Claim must succeed before Listen, which binds the
 * socket and starts the thread that runs Serve. A process whose Claim returns null with an empty
 * error can call Send, which derives the same socket name from the folder. The two ends agree on a
 * simple exchange: message bytes, end of stream, then "ok" back.
 */
#include "platform/SingleInstance.h"

// Desktop only: a page in a browser has neither file locks nor local sockets.
#ifndef __EMSCRIPTEN__

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace ff {
namespace fs = std::filesystem;

// The user and a hash of the folder's full path.
std::string SingleInstance::Address(const std::string& dir) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(dir, ec), ec);
  // Canonical form makes a relative path or a symlink hash like the folder it leads to. If
  // resolving fails, the text of `dir` itself is hashed, so both sides must then spell it alike.
  const std::string path = ec ? dir : p.string();
  uint64_t h = 1469598103934665603ull;  // FNV-1a: the same in every build
  for (unsigned char c : path) h = (h ^ c) * 1099511628211ull;
  char name[80];
  std::snprintf(name, sizeof name, "ff-instance-%u-%016llx", static_cast<unsigned>(::getuid()),
                static_cast<unsigned long long>(h));
  return name;
}

namespace {

socklen_t Fill(sockaddr_un& a, const std::string& address) {
  std::memset(&a, 0, sizeof a);
  a.sun_family = AF_UNIX;
  // sun_path[0] stays 0: the abstract namespace, no file on disk.
  std::memcpy(a.sun_path + 1, address.data(), address.size());
  // Every byte within the length counts in an abstract name, zeros included, so the length stops
  // right after the address. A 33-byte address gives the offset of sun_path plus 34.
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + address.size());
}

std::string Why(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Waits until `fd` is ready for `events`, at most `ms`.
bool Ready(int fd, short events, int ms) {
  pollfd p{fd, events, 0};
  int r;
  do r = ::poll(&p, 1, ms);
  while (r < 0 && errno == EINTR);
  return r > 0 && (p.revents & events);
}

constexpr int kTimeoutMs = 2000;

}  // namespace

SingleInstance::SingleInstance(int lockFd, std::string address) : lockFd_(lockFd), address_(std::move(address)) {}

SingleInstance::~SingleInstance() {
  stop_ = true;
  // Wakes the poll in Serve. The descriptor is closed only after the join, so the thread can't
  // touch a reused number, and the lock goes last, when the socket name is already free for the
  // next holder.
  if (listenFd_ >= 0) ::shutdown(listenFd_, SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
  if (listenFd_ >= 0) ::close(listenFd_);
  if (lockFd_ >= 0) ::close(lockFd_);
}

std::unique_ptr<SingleInstance> SingleInstance::Claim(const std::string& dir, const std::string& lockName,
                                                      std::string& error) {
  error.clear();
  std::error_code ec;
  fs::create_directories(dir, ec);
  const std::string path = (fs::path(dir) / lockName).string();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = Why(path.c_str());
    return nullptr;
  }
  // The lock marks the claim, not the file, which stays behind on exit. O_CLOEXEC above keeps an
  // exec'd child from holding the lock on.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) error = Why(path.c_str());
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<SingleInstance>(new SingleInstance(fd, Address(dir)));
}

bool SingleInstance::Listen(std::function<void(std::string)> onMessage, std::string& error) {
  listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) {
    error = Why("socket");
    return false;
  }
  sockaddr_un a;
  const socklen_t len = Fill(a, address_);
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(listenFd_, 4) != 0) {
    error = Why("listen");
    ::close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  // Set before the thread starts, since Serve calls it without a lock.
  onMessage_ = std::move(onMessage);
  thread_ = std::thread([this] { Serve(); });
  return true;
}

void SingleInstance::Serve() {
  while (!stop_) {
    if (!Ready(listenFd_, POLLIN, 200)) continue;
    const int c = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) continue;
    // Only this user's processes may talk to the game.
    ucred cred{};
    socklen_t clen = sizeof cred;
    const bool sameUser = ::getsockopt(c, SOL_SOCKET, SO_PEERCRED, &cred, &clen) == 0 && cred.uid == ::getuid();
    std::string message;
    bool whole = false;
    // `<=` allows one more read after exactly 4096 bytes, to see the end of stream. At 4097 the
    // loop ends with `whole` false and the message is dropped unanswered.
    while (sameUser && message.size() <= kMaxMessage && Ready(c, POLLIN, kTimeoutMs)) {
      char buf[1024];
      const ssize_t n = ::read(c, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        whole = n == 0;  // the sender closed its side: the message is complete
        break;
      }
      message.append(buf, static_cast<size_t>(n));
    }
    if (whole && message.size() <= kMaxMessage) {
      // An empty message is delivered too. "ok" follows only once the callback returns, and Send
      // waits kTimeoutMs for it, so the callback should be quick.
      onMessage_(message);
      (void)!::write(c, "ok", 2);
    }
    ::close(c);
  }
}

bool SingleInstance::Send(const std::string& dir, const std::string& message, std::string& error) {
  if (message.size() > kMaxMessage) {
    error = "longer than the " + std::to_string(kMaxMessage) + " bytes a hand-over takes";
    return false;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = Why("socket");
    return false;
  }
  sockaddr_un a;
  const socklen_t len = Fill(a, Address(dir));
  bool ok = false;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), len) != 0) {
    error = Why("connect");
  } else {
    size_t sent = 0;
    while (sent < message.size()) {
      // A send may take only part of the message, so the loop continues from `sent`. MSG_NOSIGNAL
      // turns a closed peer into an error instead of a SIGPIPE.
      const ssize_t n = ::send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    char reply[2];
    ok = sent == message.size() && Ready(fd, POLLIN, kTimeoutMs) && ::read(fd, reply, 2) == 2 &&
         std::memcmp(reply, "ok", 2) == 0;
    if (!ok) error = "the running copy did not answer";
  }
  ::close(fd);
  return ok;
}

}  // namespace ff

#endif  // __EMSCRIPTEN__

/*
 * Tests a per-folder claim that lets one holder exist at a time and receive messages from other
 * senders. Claiming a folder yields an owning handle, listening on it starts delivery to a
 * callback, and sending needs only the folder's path. The tests cover exclusivity and release,
 * whole delivery up to the size limit, and refusal beyond it. The last one bypasses the sender and
 * speaks to the socket directly, to check that the receiving side enforces the limit by itself.
 */
#include "platform/SingleInstance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

// Collects delivered messages under a lock, so the callback may run on a different thread from the
// test that reads them.
struct Inbox {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::string> messages;
  void Put(std::string m) {
    std::lock_guard l(lock);
    messages.push_back(std::move(m));
    changed.notify_all();
  }
  std::vector<std::string> Taken() {
    std::lock_guard l(lock);
    // Returns a copy made under the lock, so later deliveries cannot change what the caller
    // compares.
    return messages;
  }
};

TEST(SingleInstance, OneHolderPerFolderUntilItEnds) {
  TempDir a("instance-a"), b("instance-b");
  std::string error;
  auto first = ff::SingleInstance::Claim(a.path.string(), "instance.lock", error);
  ASSERT_TRUE(first) << error;
  // Held: no error, just no claim. Another folder is free.
  EXPECT_FALSE(ff::SingleInstance::Claim(a.path.string(), "instance.lock", error));
  EXPECT_EQ(error, "");
  // The handle returned here is a temporary, so this claim ends with the statement.
  EXPECT_TRUE(ff::SingleInstance::Claim(b.path.string(), "instance.lock", error));
  // Dropping the handle releases the folder, and the next claim on it succeeds within the same
  // process.
  first.reset();
  EXPECT_TRUE(ff::SingleInstance::Claim(a.path.string(), "instance.lock", error)) << error;
}

TEST(SingleInstance, MessagesReachTheHolderWhole) {
  TempDir dir("instance-msg");
  std::string error;
  // Nobody listens yet: the sender learns it.
  EXPECT_FALSE(ff::SingleInstance::Send(dir.path.string(), "hello", error));
  auto holder = ff::SingleInstance::Claim(dir.path.string(), "instance.lock", error);
  ASSERT_TRUE(holder) << error;
  Inbox inbox;
  ASSERT_TRUE(holder->Listen([&](std::string m) { inbox.Put(std::move(m)); }, error)) << error;
  // Exactly at the limit, so it must pass, while one more byte must be refused.
  const std::string big(ff::SingleInstance::kMaxMessage, 'x');
  EXPECT_TRUE(ff::SingleInstance::Send(dir.path.string(), "flipfeast://open?a=1", error)) << error;
  EXPECT_TRUE(ff::SingleInstance::Send(dir.path.string(), "", error)) << error;
  EXPECT_TRUE(ff::SingleInstance::Send(dir.path.string(), big, error)) << error;
  EXPECT_FALSE(ff::SingleInstance::Send(dir.path.string(), big + "x", error));
  // Read without waiting, so a true result from Send has to mean that the callback has already
  // run. The empty message counts as a delivery of its own.
  EXPECT_EQ(inbox.Taken(), (std::vector<std::string>{"flipfeast://open?a=1", "", big}));
  // A second folder's holder hears nothing of the first's.
  TempDir other("instance-other");
  EXPECT_FALSE(ff::SingleInstance::Send(other.path.string(), "hello", error));
}

TEST(SingleInstance, AnOversizedMessageIsDropped) {
  TempDir dir("instance-raw");
  std::string error;
  auto holder = ff::SingleInstance::Claim(dir.path.string(), "instance.lock", error);
  ASSERT_TRUE(holder) << error;
  Inbox inbox;
  ASSERT_TRUE(holder->Listen([&](std::string m) { inbox.Put(std::move(m)); }, error)) << error;
  ASSERT_TRUE(ff::SingleInstance::Send(dir.path.string(), "first", error)) << error;
  // A sender that streams past the limit is cut off unanswered, and nothing is delivered.
  const std::string address = ff::SingleInstance::Address(dir.path.string());
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The name goes in after a leading zero byte, left by the zeroed struct, which on Linux marks an
  // abstract address with no file behind it.
  std::memcpy(addr.sun_path + 1, address.data(), address.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  // An abstract name has no terminator; its end comes from this length, which covers the family
  // field, the zero byte and the name. Passing the size of the whole struct would address a
  // different name.
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr),
                      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + address.size())),
            0);
  const std::string flood(ff::SingleInstance::kMaxMessage * 4, 'y');
  size_t sent = 0;
  while (sent < flood.size()) {
    // A send may take only part of the buffer, hence the loop. MSG_NOSIGNAL turns a write to a
    // closed connection into an error, where SIGPIPE would by default end the test process.
    const ssize_t n = ::send(fd, flood.data() + sent, flood.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the holder hung up
    sent += static_cast<size_t>(n);
  }
  ::shutdown(fd, SHUT_WR);
  char reply[2];
  // Zero means the holder closed the connection and -1 that it was reset; both count as no answer,
  // and a single byte would fail the test.
  EXPECT_LE(::read(fd, reply, sizeof reply), 0) << "an oversized message was answered";
  ::close(fd);
  EXPECT_FALSE(ff::SingleInstance::Send(dir.path.string(), std::string(ff::SingleInstance::kMaxMessage + 1, 'y'), error));
  EXPECT_EQ(inbox.Taken(), std::vector<std::string>{"first"});
}

}  // namespace

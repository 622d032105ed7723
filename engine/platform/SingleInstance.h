#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace ff {

// One running copy per folder of saved data: two copies writing the same store would
// undo each other's progress. The copy that claims the folder holds a lock on a file in
// it for as long as it runs (the system drops it when the process ends, however it ends)
// and listens on a local socket; a later copy finds the lock taken and hands its message
// (a link, or nothing: "come to the front") to the running one instead.
// The socket is in the abstract namespace, named after the user and the folder; only
// messages from the same user are taken, at most kMaxMessage bytes, one per connection.
class SingleInstance {
 public:
  static constexpr size_t kMaxMessage = 4096;

  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Claims `dir` (created if missing) for this process, with "<dir>/<lockName>" as the
  // lock file. Null when another process holds it (`error` empty), or when the lock
  // cannot be taken at all (`error` says why).
  static std::unique_ptr<SingleInstance> Claim(const std::string& dir, const std::string& lockName,
                                               std::string& error);
  // Sends `message` to the copy that holds `dir`; true once it has taken it.
  static bool Send(const std::string& dir, const std::string& message, std::string& error);

  // The name of the socket (abstract namespace) of the holder of `dir`.
  static std::string Address(const std::string& dir);

  // Calls `onMessage` with each message a later copy sends, on a thread of its own
  // (the caller moves it to its main thread). Stops when this object is destroyed.
  bool Listen(std::function<void(std::string)> onMessage, std::string& error);

 private:
  explicit SingleInstance(int lockFd, std::string address);
  void Serve();

  int lockFd_ = -1;
  int listenFd_ = -1;
  std::string address_;
  std::function<void(std::string)> onMessage_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace ff

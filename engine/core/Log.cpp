/*
 * Messages pass the switch and level in Write, or skip both by going straight to Put, which writes
 * to standard error and the capture string. The filters are atomics, so a dropped message takes no
 * lock.
 */
#include "core/Log.h"

#include <atomic>
#include <mutex>
#include <string>

namespace ff {
namespace {
std::atomic<bool> gEnabled{true};
std::atomic<int> gMinLevel{static_cast<int>(LogLevel::Info)};
std::mutex gMutex;
std::string* gCapture = nullptr;
}  // namespace

void Log::SetEnabled(bool on) { gEnabled = on; }
bool Log::Enabled() { return gEnabled; }
void Log::SetMinLevel(LogLevel level) { gMinLevel = static_cast<int>(level); }
LogLevel Log::MinLevel() { return static_cast<LogLevel>(gMinLevel.load()); }
void Log::SetCapture(std::string* sink) {
  // Put appends under this lock, so once this returns no thread is still writing to the previous
  // sink.
  std::lock_guard lock(gMutex);
  gCapture = sink;
}

void Log::Write(LogLevel level, std::string_view message) {
  if (!Enabled() || level < MinLevel()) return;
  Put(level, message);
}

void Log::Put(LogLevel level, std::string_view message) {
  static constexpr const char* kNames[] = {"debug", "info", "warning", "error"};
  std::lock_guard lock(gMutex);
  std::fprintf(stderr, "[%s] %.*s\n", kNames[static_cast<int>(level)], static_cast<int>(message.size()),
               message.data());
  if (gCapture) {
    gCapture->append(message);
    gCapture->push_back('\n');
  }
}

}  // namespace ff

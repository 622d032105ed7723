#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "core/Log.h"

#include "services/analytics/AnalyticsService.h"

struct sqlite3;
struct sqlite3_stmt;

// The analytics service the program ships: an event log in a SQLite file (analytics.db
// beside the preferences) holding each event's name, time and parameters with their
// kinds, in logging order, plus the user properties. `flipfeast-analytics` reads it.
// The readiness check opens the file on a background thread and reports through the
// main-thread dispatcher. An empty path keeps the log in memory (tests, no profile).
//
// A damaged log (not a database, corrupt, failing its check) is moved aside like a damaged
// profile, with one line, and a fresh one started in the same run. A log that cannot be
// written for another reason (a full disk, permissions, a lock) is left alone: events are
// dropped with one line, each later event tries again, and the first one recorded again
// says so in one line with the count dropped meanwhile. The log gives way to the profile:
// while its disk has less than 256 KB free it records nothing (the same two lines). Its
// write-ahead log is kept near 64 KB; on the desktop it is written without waiting for
// the disk.
class LocalAnalyticsService : public AnalyticsService {
 public:
  explicit LocalAnalyticsService(std::string path);
  ~LocalAnalyticsService() override;

  void CheckDependencies(std::function<void(DependencyStatus)> done) override;
  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;
  void WaitIdle() override;
  bool CheckFinished(DependencyStatus& status) const override;

  const std::string& Path() const { return path_; }
  // Opens the log if needed; false when it cannot be used now (nothing is recorded).
  bool EnsureOpen();

  static constexpr const char* kSchema =
      "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY AUTOINCREMENT, logged_at REAL NOT NULL,"
      " name TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS params(event_id INTEGER NOT NULL REFERENCES events(id), position INTEGER NOT NULL,"
      " name TEXT NOT NULL, kind TEXT NOT NULL, int_value INTEGER, real_value REAL, text_value TEXT,"
      " PRIMARY KEY(event_id, position));"
      "CREATE TABLE IF NOT EXISTS user_properties(name TEXT PRIMARY KEY, value TEXT NOT NULL, set_at REAL NOT NULL);";

 private:
  bool OpenLocked();
  // Whether the log's disk leaves the profile its room (said once when not).
  bool HasRoomLocked();
  // Opens `target` and prepares the statements; on failure closes again with lastCode_ and
  // lastError_ set.
  bool Connect(const std::string& target);
  void CloseLocked();
  bool Exec(const char* sql);
  // SQLITE_OK, or the code of the step that failed (rolled back).
  int WriteEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters);
  // A write of `what` failed with `code`: said once, or, for a damaged log, closed so that
  // the next open replaces it.
  void Failed(const std::string& what, int code);
  // A write went through: after trouble, says that events are recorded again.
  void Recorded();
  template <class... A>
  void Warn(fmt::format_string<A...> f, A&&... a) {
    if (warned_) return;
    warned_ = true;
    ff::Log::Alert("analytics: {}", fmt::format(f, std::forward<A>(a)...));
  }

  std::string path_;
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  bool warned_ = false;  // the current trouble has been said
  int dropped_ = 0;      // events and properties lost to it
  int lastCode_ = 0;
  std::string lastError_;
  sqlite3_stmt* insertEvent_ = nullptr;
  sqlite3_stmt* insertParam_ = nullptr;
  sqlite3_stmt* setProperty_ = nullptr;
  std::thread check_;
  std::atomic<int> checkResult_{-1};  // -1 while running or not started, else the status
};

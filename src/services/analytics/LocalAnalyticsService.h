#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "services/analytics/AnalyticsService.h"

struct sqlite3;
struct sqlite3_stmt;

// The analytics service the program ships: an event log in a SQLite file (analytics.db
// beside the preferences) holding each event's name, time and parameters with their
// kinds, in logging order, plus the user properties. `flipfeast-analytics` reads it.
// The readiness check opens the file on a background thread and reports through the
// main-thread dispatcher. An empty path keeps the log in memory (tests, no profile).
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
  // Opens the log if needed; false when it cannot be used (then nothing is recorded).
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
  void CloseLocked();
  bool Exec(const char* sql);

  std::string path_;
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  bool failed_ = false;
  sqlite3_stmt* insertEvent_ = nullptr;
  sqlite3_stmt* insertParam_ = nullptr;
  sqlite3_stmt* setProperty_ = nullptr;
  std::thread check_;
  std::atomic<int> checkResult_{-1};  // -1 while running or not started, else the status
};

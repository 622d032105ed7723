#include "services/analytics/LocalAnalyticsService.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>

#include "core/Log.h"
#include "platform/MainThreadDispatcher.h"

namespace {
double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}
const char* KindName(AnalyticsParameter::Kind k) {
  switch (k) {
    case AnalyticsParameter::Kind::Integer: return "int";
    case AnalyticsParameter::Kind::Double: return "double";
    case AnalyticsParameter::Kind::Text: return "text";
  }
  return "text";
}
}  // namespace

LocalAnalyticsService::LocalAnalyticsService(std::string path) : path_(std::move(path)) {}

LocalAnalyticsService::~LocalAnalyticsService() {
  if (check_.joinable()) check_.join();
  std::lock_guard lock(mutex_);
  CloseLocked();
}

void LocalAnalyticsService::WaitIdle() {
  if (check_.joinable()) check_.join();
}

bool LocalAnalyticsService::CheckFinished(DependencyStatus& status) const {
  const int r = checkResult_.load();
  if (r < 0) return false;
  status = static_cast<DependencyStatus>(r);
  return true;
}

void LocalAnalyticsService::CheckDependencies(std::function<void(DependencyStatus)> done) {
  if (check_.joinable()) check_.join();
  check_ = std::thread([this, done = std::move(done)]() mutable {
    const bool ok = EnsureOpen();
    checkResult_ = static_cast<int>(ok ? DependencyStatus::Available : DependencyStatus::Unavailable);
    ff::MainThreadDispatcher::Enqueue([done = std::move(done), ok] {
      if (done) done(ok ? DependencyStatus::Available : DependencyStatus::Unavailable);
    });
  });
}

bool LocalAnalyticsService::EnsureOpen() {
  std::lock_guard lock(mutex_);
  return OpenLocked();
}

bool LocalAnalyticsService::OpenLocked() {
  if (db_) return true;
  if (failed_) return false;
  std::string target = path_.empty() ? ":memory:" : path_;
  if (!path_.empty()) {
    std::error_code ec;
    const auto dir = std::filesystem::path(path_).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  }
  if (sqlite3_open_v2(target.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    ff::Log::Error("analytics: cannot open {}: {}", target, db_ ? sqlite3_errmsg(db_) : "out of memory");
    CloseLocked();
    failed_ = true;
    return false;
  }
  sqlite3_busy_timeout(db_, 2000);
  // The log is not the save game: an event lost to a power cut is acceptable, a frame
  // stalled on fsync is not.
  if (!Exec("PRAGMA journal_mode=WAL;") || !Exec("PRAGMA synchronous=NORMAL;") || !Exec(kSchema) ||
      sqlite3_prepare_v2(db_, "INSERT INTO events(logged_at, name) VALUES(?1, ?2)", -1, &insertEvent_, nullptr) !=
          SQLITE_OK ||
      sqlite3_prepare_v2(db_,
                         "INSERT INTO params(event_id, position, name, kind, int_value, real_value, text_value)"
                         " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                         -1, &insertParam_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_,
                         "INSERT INTO user_properties(name, value, set_at) VALUES(?1, ?2, ?3)"
                         " ON CONFLICT(name) DO UPDATE SET value = excluded.value, set_at = excluded.set_at",
                         -1, &setProperty_, nullptr) != SQLITE_OK) {
    ff::Log::Error("analytics: cannot use {}: {}", target, sqlite3_errmsg(db_));
    CloseLocked();
    failed_ = true;
    return false;
  }
  return true;
}

void LocalAnalyticsService::CloseLocked() {
  sqlite3_finalize(insertEvent_);
  sqlite3_finalize(insertParam_);
  sqlite3_finalize(setProperty_);
  insertEvent_ = insertParam_ = setProperty_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool LocalAnalyticsService::Exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
  ff::Log::Error("analytics: {}", err ? err : "statement failed");
  sqlite3_free(err);
  return false;
}

void LocalAnalyticsService::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  std::lock_guard lock(mutex_);
  if (!OpenLocked()) return;
  Exec("BEGIN");
  bool ok = true;
  sqlite3_bind_double(insertEvent_, 1, WallSeconds());
  sqlite3_bind_text(insertEvent_, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  ok = sqlite3_step(insertEvent_) == SQLITE_DONE;
  sqlite3_reset(insertEvent_);
  sqlite3_clear_bindings(insertEvent_);
  const sqlite3_int64 id = sqlite3_last_insert_rowid(db_);
  for (size_t i = 0; ok && i < parameters.size(); ++i) {
    const AnalyticsParameter& p = parameters[i];
    sqlite3_bind_int64(insertParam_, 1, id);
    sqlite3_bind_int64(insertParam_, 2, static_cast<sqlite3_int64>(i));
    sqlite3_bind_text(insertParam_, 3, p.name.data(), static_cast<int>(p.name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insertParam_, 4, KindName(p.kind), -1, SQLITE_STATIC);
    if (p.kind == AnalyticsParameter::Kind::Integer) sqlite3_bind_int64(insertParam_, 5, p.integer);
    if (p.kind == AnalyticsParameter::Kind::Double) sqlite3_bind_double(insertParam_, 6, p.number);
    if (p.kind == AnalyticsParameter::Kind::Text)
      sqlite3_bind_text(insertParam_, 7, p.text.data(), static_cast<int>(p.text.size()), SQLITE_TRANSIENT);
    ok = sqlite3_step(insertParam_) == SQLITE_DONE;
    sqlite3_reset(insertParam_);
    sqlite3_clear_bindings(insertParam_);
  }
  if (ok) {
    Exec("COMMIT");
  } else {
    ff::Log::Error("analytics: event '{}' not recorded: {}", name, sqlite3_errmsg(db_));
    Exec("ROLLBACK");
  }
}

void LocalAnalyticsService::SetUserProperty(const std::string& name, const std::string& value) {
  std::lock_guard lock(mutex_);
  if (!OpenLocked()) return;
  sqlite3_bind_text(setProperty_, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(setProperty_, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  sqlite3_bind_double(setProperty_, 3, WallSeconds());
  if (sqlite3_step(setProperty_) != SQLITE_DONE)
    ff::Log::Error("analytics: user property '{}' not recorded: {}", name, sqlite3_errmsg(db_));
  sqlite3_reset(setProperty_);
  sqlite3_clear_bindings(setProperty_);
}

#include "services/analytics/LocalAnalyticsService.h"

#include <sqlite3.h>
#include <sys/statvfs.h>

#include <chrono>
#include <filesystem>

#include "core/Log.h"
#include "core/Threads.h"
#include "platform/MainThreadDispatcher.h"
#include "prefs/Prefs.h"

namespace {
// The log gives way to the profile beside it: it records nothing while less than this is
// free on its disk, the room the profile's own log (64 KB, its index 32 KB) and growth
// need, with what one event of the log's own can take at most.
constexpr unsigned long long kProfileRoom = 256 * 1024;

#ifdef __EMSCRIPTEN__
// In the page the log lives in memory, and a sync is what starts its copy to IndexedDB
// (platform/web/WebStorage.cpp): there it costs the frame nothing and must be kept.
constexpr const char* kSynchronous = "PRAGMA synchronous=NORMAL;";
#else
constexpr const char* kSynchronous = "PRAGMA synchronous=OFF;";
#endif

double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}
bool IsDamaged(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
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
  auto check = [this, done = std::move(done)]() mutable {
    const bool ok = EnsureOpen();
    checkResult_ = static_cast<int>(ok ? DependencyStatus::Available : DependencyStatus::Unavailable);
    ff::MainThreadDispatcher::Enqueue([done = std::move(done), ok] {
      if (done) done(ok ? DependencyStatus::Available : DependencyStatus::Unavailable);
    });
  };
  // Without threads the log opens here; the answer still comes at the next frame.
  if (ff::kHasThreads)
    check_ = std::thread(std::move(check));
  else
    check();
}

bool LocalAnalyticsService::EnsureOpen() {
  std::lock_guard lock(mutex_);
  return OpenLocked();
}

bool LocalAnalyticsService::HasRoomLocked() {
  if (path_.empty()) return true;
  const auto dir = std::filesystem::path(path_).parent_path();
  struct statvfs disk {};
  // Not known: the write itself says what is wrong, if anything.
  if (statvfs(dir.empty() ? "." : dir.c_str(), &disk) != 0) return true;
  const unsigned long long free = static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize;
  if (free >= kProfileRoom) return true;
  Warn("only {} KB are free on the disk of {}; events are dropped until there is room, which the profile needs first",
       free / 1024, path_);
  return false;
}

bool LocalAnalyticsService::OpenLocked() {
  if (db_) return true;
  if (path_.empty()) return Connect(":memory:");
  if (!HasRoomLocked()) return false;
  std::error_code ec;
  const auto dir = std::filesystem::path(path_).parent_path();
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  if (Connect(path_)) return true;
  // A damaged log is moved aside like a damaged profile, and logging goes on in a fresh one;
  // anything else (a full disk, permissions, a lock) leaves the file alone and the next
  // event tries again.
  if (IsDamaged(lastCode_) || std::filesystem::is_directory(path_, ec)) {
    std::string error;
    const std::string aside = ff::Prefs::MoveAside(path_, error);
    if (aside.empty()) {
      Warn("{} is damaged ({}) and cannot be moved aside ({}); events are not recorded", path_, lastError_, error);
      return false;
    }
    ff::Log::Alert("analytics: {} could not be used ({}); moved it to {} and started a fresh log", path_,
                   lastError_, aside);
    if (Connect(path_)) return true;
  }
  Warn("cannot write {} ({}); events are dropped until it can be written", path_, lastError_);
  return false;
}

bool LocalAnalyticsService::Connect(const std::string& target) {
  auto fail = [&](const std::string& what) {
    lastCode_ = db_ ? sqlite3_extended_errcode(db_) : SQLITE_NOMEM;
    lastError_ = what + (db_ ? std::string(": ") + sqlite3_errmsg(db_) : std::string());
    CloseLocked();
    return false;
  };
  if (sqlite3_open_v2(target.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK)
    return fail("open failed");
  sqlite3_extended_result_codes(db_, 1);
  // Events are logged on the main thread: a log locked by another program costs an event,
  // never a stalled frame.
  sqlite3_busy_timeout(db_, 5);
  // A truncated or scribbled log is found here, not one lost event at a time later.
  sqlite3_stmt* check = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) return fail("integrity check");
  const int rc = sqlite3_step(check);
  const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
  const bool ok = verdict && std::string(reinterpret_cast<const char*>(verdict)) == "ok";
  sqlite3_finalize(check);
  if (rc != SQLITE_ROW) return fail("integrity check");
  if (!ok) {
    CloseLocked();
    lastCode_ = SQLITE_CORRUPT;
    lastError_ = "damaged";
    return false;
  }
  // The log is not the save game: a power cut may cost it (a log it damaged is moved aside
  // at the next start), a frame stalled on fsync may not. Unsynced, its write-ahead log is
  // folded into the file every 16 pages and cut back to 64 KB at no cost to the frame; with
  // synchronous NORMAL each restart of so small a log waited for the disk.
  if (!Exec("PRAGMA journal_mode=WAL;") || !Exec(kSynchronous) ||
      !Exec("PRAGMA wal_autocheckpoint=16; PRAGMA journal_size_limit=65536;") || !Exec(kSchema) ||
      sqlite3_prepare_v2(db_, "INSERT INTO events(logged_at, name) VALUES(?1, ?2)", -1, &insertEvent_, nullptr) !=
          SQLITE_OK ||
      sqlite3_prepare_v2(db_,
                         "INSERT INTO params(event_id, position, name, kind, int_value, real_value, text_value)"
                         " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                         -1, &insertParam_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_,
                         "INSERT INTO user_properties(name, value, set_at) VALUES(?1, ?2, ?3)"
                         " ON CONFLICT(name) DO UPDATE SET value = excluded.value, set_at = excluded.set_at",
                         -1, &setProperty_, nullptr) != SQLITE_OK)
    return fail("cannot set up the log");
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
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void LocalAnalyticsService::Failed(const std::string& what, int code) {
  if (!IsDamaged(code)) {
    Warn("{} not recorded in {} ({}); events are dropped until it can be written", what, path_, sqlite3_errstr(code));
    ++dropped_;
    return;
  }
  // Damaged mid-run: closed, so that the next event moves it aside and starts afresh.
  lastCode_ = code;
  CloseLocked();
}

void LocalAnalyticsService::Recorded() {
  if (!warned_) return;
  warned_ = false;
  ff::Log::Alert("analytics: {} can be written again; events are recorded again ({} dropped meanwhile)", path_,
                 dropped_);
  dropped_ = 0;
}

void LocalAnalyticsService::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  std::lock_guard lock(mutex_);
  // A second try: a log found damaged by the first is replaced and the event goes there.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!HasRoomLocked() || !OpenLocked()) {
      ++dropped_;
      return;
    }
    const int rc = WriteEvent(name, parameters);
    if (rc == SQLITE_OK) return Recorded();
    Failed("event '" + name + "'", rc);
    if (db_) return;
  }
}

int LocalAnalyticsService::WriteEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  if (!Exec("BEGIN")) return sqlite3_extended_errcode(db_);
  sqlite3_bind_double(insertEvent_, 1, WallSeconds());
  sqlite3_bind_text(insertEvent_, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  bool ok = sqlite3_step(insertEvent_) == SQLITE_DONE;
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
  if (ok && Exec("COMMIT")) return SQLITE_OK;
  // Taken before the rollback, whose own result would hide why the event failed.
  const int code = sqlite3_extended_errcode(db_);
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return code;
}

void LocalAnalyticsService::SetUserProperty(const std::string& name, const std::string& value) {
  std::lock_guard lock(mutex_);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!HasRoomLocked() || !OpenLocked()) {
      ++dropped_;
      return;
    }
    sqlite3_bind_text(setProperty_, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(setProperty_, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(setProperty_, 3, WallSeconds());
    const int rc = sqlite3_step(setProperty_) == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db_);
    sqlite3_reset(setProperty_);
    sqlite3_clear_bindings(setProperty_);
    if (rc == SQLITE_OK) return Recorded();
    Failed("user property '" + name + "'", rc);
    if (db_) return;
  }
}

#include "prefs/Prefs.h"

#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

#include "core/Log.h"

namespace ff {
namespace fs = std::filesystem;

namespace {

// No declared type on `value`: SQLite keeps each value's own storage class, which is how a
// key remembers whether it holds an integer or a text.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

bool IsDamaged(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

}  // namespace

Prefs::~Prefs() { Close(); }

bool Prefs::Open(const std::string& path) {
  std::lock_guard lock(mutex_);
  return OpenLocked(path);
}

void Prefs::OpenInMemory() {
  std::lock_guard lock(mutex_);
  CloseLocked();
  OpenMemoryLocked();
}

void Prefs::Close() {
  std::lock_guard lock(mutex_);
  CloseLocked();
}

bool Prefs::IsOpen() const {
  std::lock_guard lock(mutex_);
  return db_ != nullptr;
}

std::string Prefs::Path() const {
  std::lock_guard lock(mutex_);
  return path_;
}

bool Prefs::OpenLocked(const std::string& path) {
  CloseLocked();
  warnedUnopened_ = false;
  if (path.empty()) {
    Log::Warning("Prefs: no file given; preferences are kept in memory for this run");
    OpenMemoryLocked();
    return false;
  }
  std::error_code ec;
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);

  std::string error;
  int code = SQLITE_OK;
  if (Connect(path, error, code)) return true;
  // A store another process holds locked, or memory running out, is not the file's fault:
  // keep it and run from memory. Anything else at an existing path is a bad file.
  const int primary = code & 0xff;
  const bool fileAtFault = primary != SQLITE_BUSY && primary != SQLITE_LOCKED && primary != SQLITE_NOMEM;
  if (fileAtFault && Exists(path)) {
    MoveAside(path, error);
    if (!Exists(path) && Connect(path, error, code)) return true;
  }
  Log::Warning("Prefs: cannot open {} ({}); preferences are kept in memory for this run", path, error);
  OpenMemoryLocked();
  return false;
}

void Prefs::OpenMemoryLocked() {
  std::string error;
  int code = SQLITE_OK;
  if (!Connect(":memory:", error, code)) {
    Log::Error("Prefs: cannot create an in-memory store ({})", error);
    return;
  }
  path_.clear();
}

bool Prefs::Connect(const std::string& path, std::string& error, int& code) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  auto fail = [&](const std::string& what) {
    error = what;
    code = rc;
    if (db_ && rc != SQLITE_OK) {
      code = sqlite3_extended_errcode(db_);
      error += std::string(": ") + sqlite3_errmsg(db_);
    }
    CloseLocked();
    return false;
  };
  if (rc != SQLITE_OK) return fail("open failed");
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);
  if (sqlite3_db_readonly(db_, "main") == 1) {
    rc = SQLITE_READONLY;
    return fail("read-only");
  }

  // journal_mode answers with a row; a file system without shared memory stays in its old
  // mode, which with synchronous FULL is still durable.
  rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail("journal mode");
  rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail("synchronous");

  // The store is small, so checking every page at start-up is cheap and catches a
  // truncated or scribbled file before the game relies on it.
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc != SQLITE_OK) return fail("integrity check");
  rc = sqlite3_step(check);
  std::string verdict;
  if (rc == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(check, 0);
    verdict = t ? reinterpret_cast<const char*>(t) : "";
  }
  sqlite3_finalize(check);
  if (rc != SQLITE_ROW) return fail("integrity check");
  if (verdict != "ok") {
    rc = SQLITE_OK;  // the verdict is the message
    fail("damaged: " + verdict);
    code = SQLITE_CORRUPT;
    return false;
  }

  rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail("schema");
  if (!Prepare()) {
    rc = sqlite3_errcode(db_);
    return fail("prepare");
  }
  path_ = path;
  return true;
}

bool Prefs::Prepare() {
  auto prep = [&](const char* sql, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
  };
  return prep("SELECT value FROM prefs WHERE key = ?1", &get_) &&
         prep("INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)", &set_) &&
         prep("DELETE FROM prefs WHERE key = ?1", &delete_) && prep("DELETE FROM prefs", &deleteAll_) &&
         prep("PRAGMA wal_checkpoint(PASSIVE)", &checkpoint_);
}

void Prefs::CloseLocked() {
  for (sqlite3_stmt** s : {&get_, &set_, &delete_, &deleteAll_, &checkpoint_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  path_.clear();
}

void Prefs::MoveAside(const std::string& path, const std::string& why) {
  std::string aside = path + ".corrupt-" + UtcStamp();
  for (int n = 1; Exists(aside); ++n) aside = path + ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) {
    Log::Warning("Prefs: {} could not be used ({}) nor moved aside ({})", path, why, ec.message());
    return;
  }
  // The old log and index belong to the bad file; left in place, SQLite would replay the
  // log into the fresh store.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    if (!Exists(path + suffix)) continue;
    fs::rename(path + suffix, aside + suffix, ec);
    if (ec) fs::remove_all(path + suffix, ec);
  }
  Log::Warning("Prefs: {} could not be used ({}); moved it to {} and started a fresh store", path, why, aside);
}

void Prefs::EnsureOpenLocked() {
  if (db_) return;
  if (!warnedUnopened_) {
    Log::Warning("Prefs: used before Open; values are kept in memory for this run");
    warnedUnopened_ = true;
  }
  OpenMemoryLocked();
}

void Prefs::RecoverLocked(const std::string& why) {
  const std::string path = path_;
  CloseLocked();
  if (path.empty()) {
    OpenMemoryLocked();
    return;
  }
  MoveAside(path, why);
  std::string error;
  int code = SQLITE_OK;
  if (!Exists(path) && Connect(path, error, code)) return;
  Log::Warning("Prefs: cannot reopen {} ({}); preferences are kept in memory for this run", path, error);
  OpenMemoryLocked();
}

int Prefs::Step(sqlite3_stmt* stmt, const char* what) {
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  if (rc != SQLITE_DONE && !IsDamaged(rc)) Log::Error("Prefs: {} failed: {}", what, sqlite3_errstr(rc));
  return rc;
}

void Prefs::Write(const std::string& key, Kind kind, const int* i, const std::string* s) {
  std::lock_guard lock(mutex_);
  EnsureOpenLocked();
  // One retry: a file found damaged mid-run is replaced and the write goes to the new one.
  for (int attempt = 0; attempt < 2 && db_; ++attempt) {
    sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (kind == Kind::Int)
      sqlite3_bind_int64(set_, 2, *i);
    else
      sqlite3_bind_text(set_, 2, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    const int rc = Step(set_, "storing a value");
    if (!IsDamaged(rc)) return;
    RecoverLocked(sqlite3_errstr(rc));
  }
}

void Prefs::SetInt(const std::string& key, int value) { Write(key, Kind::Int, &value, nullptr); }

void Prefs::SetString(const std::string& key, const std::string& value) {
  Write(key, Kind::Text, nullptr, &value);
}

int Prefs::GetInt(const std::string& key, int def) {
  std::lock_guard lock(mutex_);
  EnsureOpenLocked();
  if (!get_) return def;
  sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  int result = def;
  const int rc = sqlite3_step(get_);
  if (rc == SQLITE_ROW && sqlite3_column_type(get_, 0) == SQLITE_INTEGER) {
    const sqlite3_int64 v = sqlite3_column_int64(get_, 0);
    if (v >= INT_MIN && v <= INT_MAX)
      result = static_cast<int>(v);
    else
      Log::Warning("Prefs: stored integer {} under \"{}\" is out of range; using {}", v, key, def);
  }
  sqlite3_reset(get_);
  sqlite3_clear_bindings(get_);
  if (IsDamaged(rc)) RecoverLocked(sqlite3_errstr(rc));
  return result;
}

std::string Prefs::GetString(const std::string& key, const std::string& def) {
  std::lock_guard lock(mutex_);
  EnsureOpenLocked();
  if (!get_) return def;
  sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  std::string result = def;
  const int rc = sqlite3_step(get_);
  if (rc == SQLITE_ROW && sqlite3_column_type(get_, 0) == SQLITE_TEXT) {
    const auto* t = static_cast<const char*>(sqlite3_column_blob(get_, 0));
    result.assign(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(get_, 0)));
  }
  sqlite3_reset(get_);
  sqlite3_clear_bindings(get_);
  if (IsDamaged(rc)) RecoverLocked(sqlite3_errstr(rc));
  return result;
}

bool Prefs::HasKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  EnsureOpenLocked();
  if (!get_) return false;
  sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(get_);
  const bool found = rc == SQLITE_ROW && sqlite3_column_type(get_, 0) != SQLITE_NULL;
  sqlite3_reset(get_);
  sqlite3_clear_bindings(get_);
  if (IsDamaged(rc)) RecoverLocked(sqlite3_errstr(rc));
  return found;
}

void Prefs::DeleteKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  EnsureOpenLocked();
  if (!delete_) return;
  sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (const int rc = Step(delete_, "deleting a key"); IsDamaged(rc)) RecoverLocked(sqlite3_errstr(rc));
}

void Prefs::DeleteAll() {
  std::lock_guard lock(mutex_);
  EnsureOpenLocked();
  if (!deleteAll_) return;
  if (const int rc = Step(deleteAll_, "deleting all keys"); IsDamaged(rc)) RecoverLocked(sqlite3_errstr(rc));
}

void Prefs::Save() {
  std::lock_guard lock(mutex_);
  if (checkpoint_) Step(checkpoint_, "checkpoint");
}

Prefs& Prefs::Default() {
  static Prefs prefs;
  return prefs;
}

bool Prefs::OpenDefault(const std::string& dir) {
  const fs::path base = dir.empty() ? fs::path(DefaultProfileDir()) : fs::path(dir);
  return Default().Open((base / "prefs.db").string());
}

std::string Prefs::DefaultProfileDir() {
  // Relative XDG paths are to be ignored, as the base-directory convention says.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
    return (fs::path(xdg) / "flipfeast").string();
  std::string home;
  if (const char* h = std::getenv("HOME"); h && h[0]) {
    home = h;
  } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  }
  if (home.empty()) return "flipfeast-profile";
  return (fs::path(home) / ".local" / "share" / "flipfeast").string();
}

}  // namespace ff

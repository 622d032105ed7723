#include "prefs/Prefs.h"

#include <sqlite3.h>

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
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
// How long a lock held by another program is waited for. A write that cannot have it by
// then is held in memory and tried again on a later frame, so no frame stalls on the store.
constexpr int kBusyMs = 5;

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

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// A file name as an SQLite URI, with `query`; every byte a URI could read as syntax is escaped.
std::string Uri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri + "?" + query;
}

struct Failure {
  std::string why;
  int code = SQLITE_OK;
  bool Damaged() const { return IsDamaged(code); }
};

// Opens `target` and checks every page. A connection for writing also must not have come up
// read-only, gets the durable journal settings and the table. `first` runs before anything
// reads the file. Null with `f` filled on failure.
sqlite3* Connect(const std::string& target, int flags, bool forWriting, int busyMs, Failure& f,
                 const char* first = nullptr) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(target.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  auto fail = [&](const std::string& what, int code) -> sqlite3* {
    f.code = code;
    f.why = what;
    if (db && code != SQLITE_OK && rc != SQLITE_OK) f.why += std::string(": ") + sqlite3_errmsg(db);
    sqlite3_close(db);
    return nullptr;
  };
  if (rc != SQLITE_OK) return fail("open failed", db ? sqlite3_extended_errcode(db) : rc);
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, busyMs);
  auto exec = [&](const char* sql) { return rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr); };
  if (first && exec(first) != SQLITE_OK) return fail("locking mode", sqlite3_extended_errcode(db));
  if (forWriting) {
    if (sqlite3_db_readonly(db, "main") == 1) return fail("read-only", SQLITE_READONLY);
    // journal_mode answers with a row; a file system without shared memory stays in its old
    // mode, which with synchronous FULL is still durable.
    if (exec("PRAGMA journal_mode=WAL") != SQLITE_OK) return fail("journal mode", sqlite3_extended_errcode(db));
    // The log is folded into the file every 16 pages and cut back to 64 KB, not left to
    // grow to megabytes: on a small disk that room is the profile's.
    if (exec("PRAGMA wal_autocheckpoint=16; PRAGMA journal_size_limit=65536") != SQLITE_OK)
      return fail("log size", sqlite3_extended_errcode(db));
    if (exec("PRAGMA synchronous=FULL") != SQLITE_OK) return fail("synchronous", sqlite3_extended_errcode(db));
  }
  // The store is small, so checking every page when it is opened is cheap and catches a
  // truncated or scribbled file before the game relies on it.
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc != SQLITE_OK) return fail("integrity check", sqlite3_extended_errcode(db));
  rc = sqlite3_step(check);
  std::string verdict;
  if (rc == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(check, 0);
    verdict = t ? reinterpret_cast<const char*>(t) : "";
  }
  sqlite3_finalize(check);
  if (rc != SQLITE_ROW) return fail("integrity check", sqlite3_extended_errcode(db));
  if (verdict != "ok") {
    // The verdict lists one problem a line; the log line keeps them on one.
    for (char& c : verdict)
      if (c == '\n' || c == '\r') c = ' ';
    rc = SQLITE_OK;  // the verdict is the message
    return fail("damaged: " + verdict, SQLITE_CORRUPT);
  }
  if (forWriting && exec(kSchema) != SQLITE_OK) return fail("schema", sqlite3_extended_errcode(db));
  return db;
}

sqlite3* ConnectForWriting(const std::string& path, int busyMs, Failure& f) {
  return Connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, true, busyMs, f);
}

// Column `col` as the store's Value, of whichever kind it holds (monostate for NULL).
template <class Value>
Value Column(sqlite3_stmt* s, int col) {
  auto bytes = [&] {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(s, col));
    return std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(s, col)));
  };
  switch (sqlite3_column_type(s, col)) {
    case SQLITE_INTEGER: return Value(std::in_place_index<1>, sqlite3_column_int64(s, col));
    case SQLITE_FLOAT: return Value(std::in_place_index<2>, sqlite3_column_double(s, col));
    case SQLITE_TEXT: return Value(std::in_place_index<3>, bytes());
    case SQLITE_BLOB: return Value(std::in_place_index<4>, std::variant_alternative_t<4, Value>{bytes()});
    default: return Value{};
  }
}

// Binds a Value as parameter `i`; a deletion (monostate) binds nothing.
template <class Value>
void Bind(sqlite3_stmt* s, int i, const Value& value, sqlite3_destructor_type lifetime) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, int64_t>) {
          sqlite3_bind_int64(s, i, v);
        } else if constexpr (std::is_same_v<T, double>) {
          sqlite3_bind_double(s, i, v);
        } else if constexpr (std::is_same_v<T, std::string>) {
          sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), lifetime);
        } else if constexpr (!std::is_same_v<T, std::monostate>) {
          sqlite3_bind_blob(s, i, v.bytes.data(), static_cast<int>(v.bytes.size()), lifetime);
        }
      },
      value);
}

// What an integer read takes: an integer, a text holding a decimal integer with blanks
// around it at most, or a real number with no fraction; in range.
template <class Value>
std::optional<int> AsInt(const Value& value) {
  int64_t n = 0;
  if (const auto* i = std::get_if<int64_t>(&value)) {
    n = *i;
  } else if (const auto* d = std::get_if<double>(&value)) {
    if (!(std::trunc(*d) == *d) || *d < INT_MIN || *d > INT_MAX) return std::nullopt;  // NaN fails the first
    n = static_cast<int64_t>(*d);
  } else if (const auto* t = std::get_if<std::string>(&value)) {
    constexpr const char* kBlanks = " \t\n\r\f\v";
    std::string_view digits = *t;
    digits.remove_prefix(std::min(digits.find_first_not_of(kBlanks), digits.size()));
    digits.remove_suffix(digits.size() - (digits.find_last_not_of(kBlanks) + 1));
    if (digits.size() > 1 && digits[0] == '+' && std::isdigit(static_cast<unsigned char>(digits[1])))
      digits.remove_prefix(1);
    const char* end = digits.data() + digits.size();
    const auto [stop, ec] = std::from_chars(digits.data(), end, n);
    if (digits.empty() || ec != std::errc{} || stop != end) return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (n < INT_MIN || n > INT_MAX) return std::nullopt;
  return static_cast<int>(n);
}

// At most `limit` bytes of `text` for a log line, control characters shown as '?'.
std::string Printable(std::string_view text, size_t limit = 40) {
  std::string out;
  size_t n = std::min(text.size(), limit);
  while (n < text.size() && n > 0 && (static_cast<unsigned char>(text[n]) & 0xc0) == 0x80) --n;  // whole characters
  for (unsigned char c : text.substr(0, n)) out += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
  return n < text.size() ? out + "..." : out;
}

template <class Value>
std::string Describe(const Value& value) {
  if (const auto* i = std::get_if<int64_t>(&value)) return fmt::format("the integer {}", *i);
  if (const auto* d = std::get_if<double>(&value)) return fmt::format("the number {}", *d);
  if (const auto* t = std::get_if<std::string>(&value)) return fmt::format("the text \"{}\"", Printable(*t));
  if (value.index() == 4) return fmt::format("{} bytes of binary data", std::get<4>(value).bytes.size());
  return "no value";
}

// Every key/value row of `db`, in key order or against it, into `rows` (keys already there
// are kept). Returns SQLITE_DONE when the whole table was read, else the code that stopped it.
template <class Rows>
int ReadRows(sqlite3* db, Rows& rows, bool descending) {
  sqlite3_stmt* s = nullptr;
  const char* sql = descending ? "SELECT key, value FROM prefs ORDER BY key DESC" : "SELECT key, value FROM prefs";
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
    const int code = sqlite3_extended_errcode(db);
    // A file that never got the table (created empty) holds no values.
    sqlite3_stmt* t = nullptr;
    bool hasTable = true;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = 'prefs'", -1, &t, nullptr) == SQLITE_OK)
      hasTable = sqlite3_step(t) == SQLITE_ROW;
    const int rc = sqlite3_finalize(t);
    return hasTable || rc != SQLITE_OK ? code : SQLITE_DONE;
  }
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    const auto* k = static_cast<const char*>(sqlite3_column_blob(s, 0));
    std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    if (rows.count(key)) continue;
    // Every value as it is, also those no read can use: a change keeps them aside from here.
    auto value = Column<typename Rows::mapped_type>(s, 1);
    if (value.index() != 0) rows.emplace(std::move(key), std::move(value));
  }
  sqlite3_finalize(s);
  return rc;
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
  unreadable_.clear();
  OpenMemoryLocked();
}

void Prefs::Close() {
  std::lock_guard lock(mutex_);
  // A batch still open is cut short, not thrown away.
  if (inTransaction_ && db_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  batchDepth_ = 0;
  batch_.clear();
  CloseLocked();
  unreadable_.clear();
}

bool Prefs::IsOpen() const {
  std::lock_guard lock(mutex_);
  return db_ != nullptr;
}

std::string Prefs::Path() const {
  std::lock_guard lock(mutex_);
  return path_;
}

bool Prefs::HasUnsavedChanges() const {
  std::lock_guard lock(mutex_);
  return holding_ && (heldClearAll_ || !held_.empty());
}

bool Prefs::OpenLocked(const std::string& path) {
  CloseLocked();
  unreadable_.clear();
  warnedUnopened_ = false;
  if (path.empty()) {
    Log::Warning("Prefs: no file given; preferences are kept in memory for this run");
    OpenMemoryLocked();
    return false;
  }
  std::error_code ec;
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);

  Failure f;
  if ((db_ = ConnectForWriting(path, kBusyMs, f)) && Prepare()) {
    path_ = path;
    return true;
  }
  if (f.Damaged() || IsDirectory(path)) {
    ReplaceDamagedLocked(path, f.why);
  } else {
    // A full disk, a read-only file or folder, a lock, an I/O error: none of it is the
    // file's fault, and none of it may cost the player what the file holds.
    HoldChangesLocked(path, f.why, nullptr);
  }
  return db_ && !holding_;
}

void Prefs::OpenMemoryLocked() {
  Failure f;
  db_ = ConnectForWriting(":memory:", 0, f);
  if (!db_ || !Prepare()) {
    Log::Error("Prefs: cannot create an in-memory store ({})", f.why);
    CloseLocked();
  }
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
  // A batch's open transaction goes with the connection (rolled back): a store switched
  // after a failure has the batch's changes copied in already.
  inTransaction_ = false;
  // Held changes get a last chance, and are not dropped without a word.
  if (holding_) TrySaveLocked();
  if (holding_ && canSave_ && (heldClearAll_ || !held_.empty()))
    Log::Alert("Prefs: {} changes could not be written to {} and are lost", held_.size() + heldClearAll_, path_);
  for (sqlite3_stmt** s : {&get_, &set_, &delete_, &deleteAll_, &checkpoint_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  path_.clear();
  holding_ = canSave_ = heldClearAll_ = false;
  held_.clear();
}

namespace {

}  // namespace

std::string Prefs::MoveAside(const std::string& path, std::string& error) {
  std::string aside = path + ".corrupt-" + UtcStamp();
  for (int n = 1; Exists(aside); ++n) aside = path + ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) {
    error = ec.message();
    return {};
  }
  // The old log belongs to the bad file; left in place, SQLite would replay it into the
  // fresh store. An empty log and the index (rebuilt from the log) are not worth keeping.
  for (const char* suffix : {"-wal", "-journal", "-shm"}) {
    const std::string companion = path + suffix;
    if (!Exists(companion)) continue;
    const bool keep = std::string(suffix) != "-shm" && fs::file_size(companion, ec) > 0 && !ec;
    if (keep) fs::rename(companion, aside + suffix, ec);
    if (!keep || ec) fs::remove_all(companion, ec);
  }
  return aside;
}

namespace {

// Writes `rows` (a monostate deletes its key) to `db` in one transaction, after clearing the
// table when `clearAll`. SQLITE_DONE, or the code of the step that failed (rolled back).
template <class Rows>
int WriteRows(sqlite3* db, const Rows& rows, bool clearAll) {
  int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return sqlite3_extended_errcode(db);
  if (clearAll && sqlite3_exec(db, "DELETE FROM prefs", nullptr, nullptr, nullptr) != SQLITE_OK) rc = sqlite3_extended_errcode(db);
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* del = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)", -1, &set, nullptr);
  sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1", -1, &del, nullptr);
  if (!set || !del) rc = sqlite3_extended_errcode(db);
  for (auto it = rows.begin(); rc == SQLITE_OK && it != rows.end(); ++it) {
    const auto& [key, value] = *it;
    sqlite3_stmt* s = std::holds_alternative<std::monostate>(value) ? del : set;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    Bind(s, 2, value, SQLITE_STATIC);
    if (sqlite3_step(s) != SQLITE_DONE) rc = sqlite3_extended_errcode(db);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
  sqlite3_finalize(set);
  sqlite3_finalize(del);
  if (rc == SQLITE_OK && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
    rc = sqlite3_extended_errcode(db);
  if (rc != SQLITE_OK) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
  }
  return SQLITE_DONE;
}

}  // namespace

void Prefs::UseMemoryCopyLocked(const Rows& rows) {
  CloseLocked();
  OpenMemoryLocked();
  if (db_ && WriteRows(db_, rows, false) != SQLITE_DONE) Log::Error("Prefs: cannot copy the store into memory");
}

void Prefs::ReplaceDamagedLocked(const std::string path, const std::string why) {
  CloseLocked();
  // Whatever still reads back is kept: the scan stops at the first bad page, so the rows
  // beyond it are read from the other end.
  Rows rows;
  if (!IsDirectory(path)) {
    sqlite3* old = nullptr;
    if (sqlite3_open_v2(Uri(path, "mode=ro").c_str(), &old, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
        SQLITE_OK) {
      sqlite3_busy_timeout(old, kBusyMs);
      if (ReadRows(old, rows, false) != SQLITE_DONE) ReadRows(old, rows, true);
    }
    sqlite3_close(old);
  }
  std::string error;
  const std::string aside = MoveAside(path, error);
  if (aside.empty()) {
    Log::Alert("Prefs: {} is damaged ({}) and cannot be moved aside ({}); the {} values that still read back are "
               "kept for this run only",
               path, why, error, rows.size());
    UseMemoryCopyLocked(rows);
    path_ = path;
    holding_ = true;  // never written: saving would go into the damaged file
    return;
  }
  Log::Alert("Prefs: {} could not be used ({}); moved it to {} and started a fresh store with the {} values that "
             "still read back",
             path, why, aside, rows.size());
  Failure f;
  if ((db_ = ConnectForWriting(path, kBusyMs, f)) && Prepare()) {
    path_ = path;
    if (rows.empty()) return;
    const int rc = WriteRows(db_, rows, false);
    if (rc == SQLITE_DONE) return;
    f.why = sqlite3_errstr(rc);
  }
  // The fresh file takes no writes either: keep the kept values in memory and save them
  // with the next change that goes through.
  UseMemoryCopyLocked(rows);
  path_ = path;
  holding_ = canSave_ = true;
  held_ = rows;
  Log::Alert("Prefs: cannot write {} ({}); progress is not being saved for now: it is kept for this run and "
               "written as soon as the file takes it",
             path, f.why);
}

void Prefs::HoldChangesLocked(const std::string path, const std::string why, sqlite3* source) {
  Rows rows;
  bool known = !Exists(path);
  Failure f;
  if (source && !(known = ReadRows(source, rows, false) == SQLITE_DONE)) f.code = sqlite3_extended_errcode(source);
  if (!known && !f.Damaged()) {
    CloseLocked();
    rows.clear();
    // With no log beside it to miss, as a file nothing changes: that reads without creating
    // anything beside it (companions made here would carry a read-only file's mode and keep
    // the store read-only after the file is mended). Else the usual read-only way; else
    // without the shared-memory index, which a full disk cannot make.
    std::error_code ec;
    const bool noLog = !Exists(path + "-wal") || fs::file_size(path + "-wal", ec) == 0;
    const struct {
      const char* query;
      const char* first;
    } ways[] = {{"immutable=1", nullptr}, {"mode=ro", nullptr}, {"mode=ro", "PRAGMA locking_mode=EXCLUSIVE"}};
    for (const auto& way : ways) {
      if (way.query == ways[0].query && !noLog) continue;
      sqlite3* db = Connect(Uri(path, way.query), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, false, kBusyMs, f, way.first);
      if (db) {
        const int rc = ReadRows(db, rows, false);
        f.code = sqlite3_extended_errcode(db);
        sqlite3_close(db);
        known = rc == SQLITE_DONE;
        if (!known) rows.clear();
      }
      if (known || f.Damaged()) break;
    }
  }
  if (f.Damaged()) {
    ReplaceDamagedLocked(path, f.why);
    return;
  }
  UseMemoryCopyLocked(rows);
  path_ = path;
  holding_ = true;
  canSave_ = known;
  if (known) {
    Log::Alert("Prefs: cannot write {} ({}); progress is not being saved for now: it is kept for this run and "
               "written as soon as the file takes it",
               path, why);
  } else {
    Log::Alert("Prefs: cannot read {} ({}); it is left as it is, and progress is not saved this run", path, why);
  }
}

void Prefs::TrySaveLocked() {
  if (!holding_ || !canSave_) return;
  std::error_code ec;
  const fs::path parent = fs::path(path_).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  // No waiting on a lock here: the next change tries again.
  Failure f;
  sqlite3* file = ConnectForWriting(path_, 0, f);
  if (!file) return;
  if (WriteRows(file, held_, heldClearAll_) != SQLITE_DONE) {
    sqlite3_close(file);
    return;
  }
  const size_t saved = held_.size() + heldClearAll_;
  const std::string path = path_;
  holding_ = false;
  held_.clear();
  heldClearAll_ = false;
  CloseLocked();
  db_ = file;
  sqlite3_busy_timeout(db_, kBusyMs);
  if (!Prepare()) {
    Log::Error("Prefs: cannot prepare the store at {}", path);
    CloseLocked();
    OpenMemoryLocked();
    return;
  }
  path_ = path;
  Log::Alert("Prefs: {} can be written again; saved the {} changes held meanwhile", path, saved);
}

void Prefs::RetryHeldChanges() {
  std::lock_guard lock(mutex_);
  if (holding_ && batchDepth_ == 0 && (heldClearAll_ || !held_.empty())) TrySaveLocked();
}

void Prefs::EnsureOpenLocked() {
  if (db_) return;
  if (!warnedUnopened_) {
    Log::Warning("Prefs: used before Open; values are kept in memory for this run");
    warnedUnopened_ = true;
  }
  OpenMemoryLocked();
}

int Prefs::Step(sqlite3_stmt* stmt) {
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return rc;
}

void Prefs::AfterRead(int rc) {
  if (IsDamaged(rc) && !holding_ && !path_.empty()) ReplaceDamagedLocked(path_, sqlite3_errstr(rc));
}

int Prefs::Apply(const std::string& key, const Value& value) {
  sqlite3_stmt* s = std::holds_alternative<std::monostate>(value) ? delete_ : set_;
  if (!s) return SQLITE_MISUSE;
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  Bind(s, 2, value, SQLITE_TRANSIENT);
  return Step(s);
}

void Prefs::Change(const std::string& key, const Value& value) {
  std::lock_guard lock(mutex_);
  EnsureOpenLocked();
  const auto aside = unreadable_.find(key);
  if (aside == unreadable_.end()) return ChangeLocked(key, value);
  const std::string name = aside->second;
  unreadable_.erase(aside);
  const Value found = ReadLocked(key);
  if (std::holds_alternative<std::monostate>(found)) return ChangeLocked(key, value);
  // What the key held and what replaces it reach the file together.
  BeginBatchLocked();
  ChangeLocked(name, found);
  ChangeLocked(key, value);
  EndBatchLocked();
}

void Prefs::ChangeLocked(const std::string& key, const Value& value) {
  EnsureOpenLocked();
  if (batchDepth_ > 0) batch_[key] = value;
  auto hold = [&] {
    Apply(key, value);
    held_[key] = value;
    // What the batch changed before the file failed was never committed: it is held too.
    for (const auto& [k, v] : batch_) held_[k] = v;
  };
  if (holding_) {
    hold();
    if (batchDepth_ == 0) TrySaveLocked();
    return;
  }
  // One retry: a file found damaged mid-run is replaced and the change goes to the new one.
  for (int attempt = 0; attempt < 2 && db_; ++attempt) {
    const int rc = Apply(key, value);
    if (rc == SQLITE_DONE) return;
    if (IsDamaged(rc) && !path_.empty()) {
      ReplaceDamagedLocked(path_, sqlite3_errstr(rc));
      ReapplyBatchLocked();
    } else if (!path_.empty()) {
      HoldChangesLocked(path_, sqlite3_errstr(rc), db_);
    } else {
      Log::Error("Prefs: storing a value failed: {}", sqlite3_errstr(rc));
      return;
    }
    if (holding_) return hold();
  }
}

void Prefs::ReapplyBatchLocked() {
  if (batchDepth_ == 0 || !db_) return;
  if (!holding_ && sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK)
    inTransaction_ = true;
  for (const auto& [k, v] : batch_) {
    Apply(k, v);
    if (holding_) held_[k] = v;
  }
}

void Prefs::BeginBatch() {
  std::lock_guard lock(mutex_);
  BeginBatchLocked();
}

void Prefs::BeginBatchLocked() {
  EnsureOpenLocked();
  if (batchDepth_++ > 0) return;
  batch_.clear();
  // Held changes are saved at the end instead; in memory there is nothing to kill.
  if (db_ && !holding_ && sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK)
    inTransaction_ = true;
}

void Prefs::EndBatch() {
  std::lock_guard lock(mutex_);
  EndBatchLocked();
}

void Prefs::EndBatchLocked() {
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  if (inTransaction_) {
    inTransaction_ = false;
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
      const int rc = sqlite3_extended_errcode(db_);
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      // As a single change that failed: a damaged file is replaced, else the batch is held.
      batchDepth_ = 1;
      if (IsDamaged(rc) && !path_.empty()) {
        ReplaceDamagedLocked(path_, sqlite3_errstr(rc));
      } else if (!path_.empty()) {
        HoldChangesLocked(path_, sqlite3_errstr(rc), db_);
      }
      ReapplyBatchLocked();
      batchDepth_ = 0;
      if (inTransaction_) {
        inTransaction_ = false;
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
      }
    }
  }
  batch_.clear();
  if (holding_) TrySaveLocked();
}

void Prefs::SetInt(const std::string& key, int value) { Change(key, static_cast<int64_t>(value)); }

void Prefs::SetString(const std::string& key, const std::string& value) { Change(key, value); }

void Prefs::DeleteKey(const std::string& key) { Change(key, std::monostate{}); }

void Prefs::DeleteAll() {
  std::lock_guard lock(mutex_);
  EnsureOpenLocked();
  unreadable_.clear();
  if (!deleteAll_) return;
  if (!holding_) {
    const int rc = Step(deleteAll_);
    if (rc == SQLITE_DONE || path_.empty()) return;
    if (IsDamaged(rc)) {
      ReplaceDamagedLocked(path_, sqlite3_errstr(rc));
    } else {
      HoldChangesLocked(path_, sqlite3_errstr(rc), db_);
    }
    if (!holding_) {
      if (deleteAll_) Step(deleteAll_);
      return;
    }
  }
  if (deleteAll_) Step(deleteAll_);
  held_.clear();
  heldClearAll_ = true;
  TrySaveLocked();
}

Prefs::Value Prefs::ReadLocked(const std::string& key) {
  if (!get_) return {};
  sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(get_);
  Value value = rc == SQLITE_ROW ? Column<Value>(get_, 0) : Value{};
  sqlite3_reset(get_);
  sqlite3_clear_bindings(get_);
  AfterRead(rc);
  return value;
}

std::string Prefs::KeepAsideLocked(const std::string& key) {
  if (const auto it = unreadable_.find(key); it != unreadable_.end()) return it->second;
  std::string name = key + ".bak";
  for (int n = 2; ReadLocked(name).index() != 0; ++n) name = key + ".bak-" + std::to_string(n);
  unreadable_.emplace(key, name);
  return name;
}

std::string Prefs::KeepAside(const std::string& key) {
  std::lock_guard lock(mutex_);
  EnsureOpenLocked();
  return KeepAsideLocked(key);
}

void Prefs::UnreadableLocked(const std::string& key, const Value& found, const char* wanted, const std::string& def) {
  if (unreadable_.count(key)) return;
  const std::string aside = KeepAsideLocked(key);
  Log::Alert("Prefs: \"{}\" holds {}, not {}; using {} until it next changes, when what it holds is kept as \"{}\"",
             Printable(key), Describe(found), wanted, def, Printable(aside));
}

int Prefs::GetInt(const std::string& key, int def) {
  std::lock_guard lock(mutex_);
  EnsureOpenLocked();
  const Value value = ReadLocked(key);
  if (const std::optional<int> n = AsInt(value)) return *n;
  if (value.index() != 0) UnreadableLocked(key, value, "an integer", std::to_string(def));
  return def;
}

std::string Prefs::GetString(const std::string& key, const std::string& def) {
  std::lock_guard lock(mutex_);
  EnsureOpenLocked();
  Value value = ReadLocked(key);
  if (std::string* text = std::get_if<std::string>(&value)) return std::move(*text);
  if (value.index() != 0) UnreadableLocked(key, value, "a text", "\"" + Printable(def) + "\"");
  return def;
}

bool Prefs::HasKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  EnsureOpenLocked();
  return ReadLocked(key).index() != 0;
}

void Prefs::Save() {
  std::lock_guard lock(mutex_);
  if (checkpoint_ && !holding_ && !inTransaction_) Step(checkpoint_);
}

Prefs& Prefs::Default() {
  static Prefs prefs;
  return prefs;
}

bool Prefs::OpenDefault(const std::string& dir, const std::string& appName) {
  const fs::path base = dir.empty() ? fs::path(DefaultProfileDir(appName)) : fs::path(dir);
  return Default().Open((base / "prefs.db").string());
}

std::string Prefs::DefaultProfileDir(const std::string& appName) {
  // Relative XDG paths are to be ignored, as the base-directory convention says.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
    return (fs::path(xdg) / appName).string();
  std::string home;
  if (const char* h = std::getenv("HOME"); h && h[0]) {
    home = h;
  } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  }
  if (home.empty()) return appName + "-profile";
  return (fs::path(home) / ".local" / "share" / appName).string();
}

}  // namespace ff

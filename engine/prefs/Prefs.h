#pragma once
#include <mutex>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace ff {

// The key-value preference store: integers and texts by key, kept in one SQLite file.
//
// Every write is its own committed transaction (WAL journal, synchronous FULL), so a value
// that SetInt/SetString returned from survives the process being killed the next moment.
// Each value keeps its kind: reading an integer key as a text (or a text key as an integer)
// gives the caller's default, and writing a key with the other kind replaces it.
//
// A database file that cannot be used (not a database, damaged, a folder in its place) is
// renamed to "<file>.corrupt-<UTC time>" with one warning line and a fresh store is
// started, so a bad file never stops the game. If no file can be created at all, the store
// lives in memory for the run (with a warning) and Open returns false.
//
// All members may be called from any thread; one mutex guards the connection.
class Prefs {
 public:
  Prefs() = default;
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Opens (or creates, with its folders) the store at `path`, closing any store open
  // before. True when the file at `path` is in use.
  bool Open(const std::string& path);
  // A store that lasts for the run only; for tests and as the fallback.
  void OpenInMemory();
  void Close();
  bool IsOpen() const;
  // The file in use; empty when closed or in memory.
  std::string Path() const;

  int GetInt(const std::string& key, int def = 0);
  void SetInt(const std::string& key, int value);
  std::string GetString(const std::string& key, const std::string& def = "");
  void SetString(const std::string& key, const std::string& value);
  // Whether the key holds a value of either kind.
  bool HasKey(const std::string& key);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Writes are already durable; this only folds the write-ahead log into the main file.
  void Save();

  // The game's store. The app opens it at start-up with OpenDefault; used before that it
  // is an in-memory store (with a warning), so nothing ever writes a stray file.
  static Prefs& Default();
  // Opens Default() on "<dir>/prefs.db"; an empty dir means DefaultProfileDir().
  static bool OpenDefault(const std::string& dir);
  // $XDG_DATA_HOME/flipfeast, else ~/.local/share/flipfeast.
  static std::string DefaultProfileDir();

 private:
  enum class Kind { Int, Text };
  bool OpenLocked(const std::string& path);
  void OpenMemoryLocked();
  void CloseLocked();
  // Connects to `path` and prepares everything; on failure closes again and returns the
  // SQLite error text.
  bool Connect(const std::string& path, std::string& error, int& code);
  bool Prepare();
  void MoveAside(const std::string& path, const std::string& why);
  void EnsureOpenLocked();
  // Runs a prepared statement to its end and resets it; returns SQLite's result code.
  int Step(sqlite3_stmt* stmt, const char* what);
  void RecoverLocked(const std::string& why);
  void Write(const std::string& key, Kind kind, const int* i, const std::string* s);

  mutable std::mutex mutex_;
  sqlite3* db_ = nullptr;
  std::string path_;
  bool warnedUnopened_ = false;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* checkpoint_ = nullptr;
};

}  // namespace ff

#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ff {

// The key-value preference store: integers and texts by key, kept in one SQLite file.
//
// Every write is its own committed transaction (WAL journal, synchronous FULL), so a value
// that SetInt/SetString returned from survives the process being killed the next moment.
// Each value keeps its kind, and writing a key with the other kind replaces it. The file
// may hold what another program left, though: an integer read also takes a text holding a
// decimal integer (blanks around it allowed) and a whole real number, in range. Any other
// value a read cannot use (a blob, another text, a fraction, an integer out of range, an
// integer read as a text) gives the caller's default and is said in one Log::Alert line;
// it stays in the file until the key next changes, and that change first keeps it, as it
// was, under "<key>.bak" (or "<key>.bak-2", ... when taken), in the same transaction. A
// NULL reads as no value.
//
// Only a file SQLite calls damaged (not a database, corrupt, failing its integrity check)
// or a folder in its place is moved aside, to "<file>.corrupt-<UTC time>"; the rows that
// still read back are kept in the fresh store. A healthy file that cannot be written (a full
// disk, a read-only file or folder, a lock held elsewhere, an I/O error) is never touched:
// its values are copied into memory and stay readable, changes are held there, and each
// later change (and RetryHeldChanges, which the frame loop calls twice a second) tries the
// file again and writes everything held once it can. A lock held elsewhere is waited for a
// few milliseconds at most, never a frame's worth. Each of these
// turns is one Log::Alert line. A file that exists but cannot even be read is left as it is
// for the run, since writing to it would put defaults over values never seen.
//
// All members may be called from any thread; one mutex guards the connection.
class Prefs {
 public:
  Prefs() = default;
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Opens (or creates, with its folders) the store at `path`, closing any store open
  // before. True when changes are being written to the file at `path`.
  bool Open(const std::string& path);
  // A store that lasts for the run only; for tests and as the fallback.
  void OpenInMemory();
  void Close();
  bool IsOpen() const;
  // The file the store belongs to, also while its changes are held in memory; empty when
  // closed or in memory only.
  std::string Path() const;
  // Changes made that the file does not have yet.
  bool HasUnsavedChanges() const;

  int GetInt(const std::string& key, int def = 0);
  void SetInt(const std::string& key, int value);
  std::string GetString(const std::string& key, const std::string& def = "");
  void SetString(const std::string& key, const std::string& value);
  // Whether the key holds a value of any kind.
  bool HasKey(const std::string& key);
  // For a caller that could not use the value it read (a list that does not parse): the
  // value is kept aside as above when the key next changes. Returns the name it will have.
  std::string KeepAside(const std::string& key);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Writes are already durable; this only folds the write-ahead log into the main file.
  void Save();
  // Tries once to write the changes held while the file took none (outside a batch).
  void RetryHeldChanges();

  // Changes made between BeginBatch and the matching EndBatch reach the file together, in
  // one transaction at EndBatch: killed in between, the file has none of them, so values
  // that only make sense together (a price paid and what it bought) never part. Reads in
  // between see them. Batches nest; the outermost end commits. A change from another
  // thread meanwhile joins the batch. Prefer the Batch guard.
  void BeginBatch();
  void EndBatch();
  class Batch {
   public:
    explicit Batch(Prefs& prefs) : prefs_(prefs) { prefs_.BeginBatch(); }
    ~Batch() { prefs_.EndBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Prefs& prefs_;
  };

  // The game's store. The app opens it at start-up with OpenDefault; used before that it
  // is an in-memory store (with a warning), so nothing ever writes a stray file.
  static Prefs& Default();
  // Opens Default() on "<dir>/prefs.db"; an empty dir means DefaultProfileDir(appName).
  static bool OpenDefault(const std::string& dir, const std::string& appName);
  // $XDG_DATA_HOME/<appName>, else ~/.local/share/<appName>.
  static std::string DefaultProfileDir(const std::string& appName);
  // Renames a damaged SQLite file (and a log beside it) to "<path>.corrupt-<UTC time>";
  // the new name, or empty with `error`.
  static std::string MoveAside(const std::string& path, std::string& error);

 private:
  // A stored value, of whichever kind the file holds, or, in a held change, a deletion
  // (monostate).
  struct Blob {
    std::string bytes;
  };
  using Value = std::variant<std::monostate, int64_t, double, std::string, Blob>;
  using Rows = std::map<std::string, Value>;

  bool OpenLocked(const std::string& path);
  void OpenMemoryLocked();
  void CloseLocked();
  bool Prepare();
  void EnsureOpenLocked();
  // Runs a prepared statement to its end and resets it; returns SQLite's result code.
  int Step(sqlite3_stmt* stmt);
  // A read hit `rc`: a damaged file is replaced, anything else only costs this value.
  void AfterRead(int rc);
  // Applies one change to the connection in use; returns SQLite's result code.
  int Apply(const std::string& key, const Value& value);
  void Change(const std::string& key, const Value& value);
  void ChangeLocked(const std::string& key, const Value& value);
  void BeginBatchLocked();
  void EndBatchLocked();
  // The value under `key` as stored (monostate when absent or NULL).
  Value ReadLocked(const std::string& key);
  // A read could not use the value under `key`: marks it to be kept aside at its next
  // change and says so once. `wanted` names the kind, `def` the value used instead.
  void UnreadableLocked(const std::string& key, const Value& found, const char* wanted, const std::string& def);
  std::string KeepAsideLocked(const std::string& key);
  // After a failure in a batch switched stores: the batch's changes go to the new one too.
  void ReapplyBatchLocked();
  // The file is damaged: keep what reads back, move it aside, start a fresh store.
  // (By value: callers pass path_, which the switch of connections clears.)
  void ReplaceDamagedLocked(std::string path, std::string why);
  // The file cannot be written: run from a copy in memory (read from `source` when given,
  // else from the file) and hold changes from now on.
  void HoldChangesLocked(std::string path, std::string why, sqlite3* source);
  // Writes every held change to the file in one transaction, if the file takes it now.
  void TrySaveLocked();
  // Makes db_ an in-memory store holding `rows`.
  void UseMemoryCopyLocked(const Rows& rows);

  mutable std::mutex mutex_;
  sqlite3* db_ = nullptr;
  std::string path_;
  bool warnedUnopened_ = false;
  // db_ is a copy in memory of the file at path_; changes wait in held_.
  bool holding_ = false;
  // While holding: the file's contents are known (read, or no file), so saving is safe.
  bool canSave_ = false;
  Rows held_;
  bool heldClearAll_ = false;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* checkpoint_ = nullptr;
  // The open batch: its depth, whether its transaction is open on db_, and its changes.
  int batchDepth_ = 0;
  bool inTransaction_ = false;
  Rows batch_;
  // Keys whose value no read could use, with the name it is kept under at their next change.
  std::map<std::string, std::string> unreadable_;
};

}  // namespace ff

#pragma once
#include <sqlite3.h>

#include <string>

// Runs `statement` on the SQLite file at `path` as another program would, bypassing the
// game's stores; the first column of the last row it gives ("NULL" for a NULL), or empty.
inline std::string RawSql(const std::string& path, const std::string& statement) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK)
    sqlite3_exec(
        db, statement.c_str(),
        [](void* o, int, char** v, char**) {
          *static_cast<std::string*>(o) = v[0] ? v[0] : "NULL";
          return 0;
        },
        &out, nullptr);
  sqlite3_close(db);
  return out;
}

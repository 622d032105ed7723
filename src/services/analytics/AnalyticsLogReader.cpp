/*
 * Loads the whole log into memory with three queries on one read-only connection: events, then
 * their parameters, then the user properties. Parameters are joined to their events in code,
 * through an index from event id to position in the result. The first query that cannot be
 * prepared skips the ones after it, and the connection is closed on each way out.
 */
#include "services/analytics/AnalyticsLogReader.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>

namespace {
// An SQL NULL comes back as a null pointer and is read as an empty string. The text is fetched
// before its byte count, so the count belongs to the converted UTF-8 form.
std::string Column(sqlite3_stmt* s, int i) {
  const unsigned char* t = sqlite3_column_text(s, i);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, i)))
           : std::string();
}
}  // namespace

bool AnalyticsLogReader::Read(const std::string& path, std::vector<Event>& events,
                              std::vector<UserProperty>& properties, std::string& error) {
  events.clear();
  properties.clear();
  if (!std::filesystem::is_regular_file(path)) {
    error = path + ": no analytics log here";
    return false;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    error = path + ": " + (db ? sqlite3_errmsg(db) : "cannot open");
    // SQLite usually hands out a handle even when opening fails, so it is closed here too; closing
    // null does nothing.
    sqlite3_close(db);
    return false;
  }
  sqlite3_busy_timeout(db, 2000);
  bool ok = true;
  std::map<int64_t, size_t> byId;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT id, logged_at, name FROM events ORDER BY id", -1, &s, nullptr) == SQLITE_OK) {
    while (sqlite3_step(s) == SQLITE_ROW) {
      Event e;
      e.id = sqlite3_column_int64(s, 0);
      e.loggedAt = sqlite3_column_double(s, 1);
      e.name = Column(s, 2);
      // Positions are kept rather than pointers, because push_back may move the events.
      byId[e.id] = events.size();
      events.push_back(std::move(e));
    }
  } else {
    ok = false;
  }
  sqlite3_finalize(s);
  s = nullptr;
  if (ok && sqlite3_prepare_v2(db,
                               "SELECT event_id, name, kind, int_value, real_value, text_value FROM params"
                               " ORDER BY event_id, position",
                               -1, &s, nullptr) == SQLITE_OK) {
    while (sqlite3_step(s) == SQLITE_ROW) {
      auto it = byId.find(sqlite3_column_int64(s, 0));
      // No transaction spans the queries, so an event logged after the first one can show up here
      // with parameters but no entry.
      if (it == byId.end()) continue;
      const std::string kind = Column(s, 2);
      AnalyticsParameter p;
      if (kind == "int") {
        p = AnalyticsParameter::Integer(Column(s, 1), sqlite3_column_int64(s, 3));
      } else if (kind == "double") {
        p = AnalyticsParameter::Double(Column(s, 1), sqlite3_column_double(s, 4));
      } else {
        p = AnalyticsParameter::Text(Column(s, 1), Column(s, 5));
      }
      events[it->second].parameters.push_back(std::move(p));
    }
  } else {
    ok = false;
  }
  sqlite3_finalize(s);
  s = nullptr;
  if (ok && sqlite3_prepare_v2(db, "SELECT name, value FROM user_properties ORDER BY name", -1, &s, nullptr) ==
                SQLITE_OK) {
    while (sqlite3_step(s) == SQLITE_ROW) properties.push_back({Column(s, 0), Column(s, 1)});
  } else {
    ok = false;
  }
  sqlite3_finalize(s);
  // The message belongs to the connection, so it is copied before the close.
  if (!ok) error = path + ": not an analytics log (" + sqlite3_errmsg(db) + ")";
  sqlite3_close(db);
  return ok;
}

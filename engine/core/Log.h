#pragma once
#include <cstdio>
#include <fmt/format.h>
#include <string_view>

namespace ff {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// The engine's log: one line per message on standard error. The game can switch it off
// entirely (the data load does, for the rest of the run), and raise the lowest level
// written. Alert is the exception: it is for what the player has to hear about their own
// data (a save file moved aside, a stored value replaced by its default, progress not being
// saved) or their game (it runs silent) and is written as a warning whatever the switch and the level say. A queue flushed
// after the load would not do: the switch stays off, and a disk can fill up mid-game.
class Log {
 public:
  static void SetEnabled(bool on);
  static bool Enabled();
  static void SetMinLevel(LogLevel level);
  static LogLevel MinLevel();
  // Lines are also collected here when set, so tests can read what was written.
  static void SetCapture(std::string* sink);

  static void Write(LogLevel level, std::string_view message);

  template <class... A>
  static void Debug(fmt::format_string<A...> f, A&&... a) { Emit(LogLevel::Debug, f, std::forward<A>(a)...); }
  template <class... A>
  static void Info(fmt::format_string<A...> f, A&&... a) { Emit(LogLevel::Info, f, std::forward<A>(a)...); }
  template <class... A>
  static void Warning(fmt::format_string<A...> f, A&&... a) { Emit(LogLevel::Warning, f, std::forward<A>(a)...); }
  template <class... A>
  static void Error(fmt::format_string<A...> f, A&&... a) { Emit(LogLevel::Error, f, std::forward<A>(a)...); }
  template <class... A>
  static void Alert(fmt::format_string<A...> f, A&&... a) {
    Put(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
  }

 private:
  // Writes the line and captures it, whatever the switch and the level.
  static void Put(LogLevel level, std::string_view message);
  template <class... A>
  static void Emit(LogLevel level, fmt::format_string<A...> f, A&&... a) {
    if (!Enabled() || level < MinLevel()) return;
    Write(level, fmt::format(f, std::forward<A>(a)...));
  }
};

}  // namespace ff

/*
 * Formats logged events as text and sums them up per level. Funnel goes through the events once
 * and collects counters by stage number, which FunnelTable then prints in ascending order.
 * EventLines and PropertyLines pass logged names and texts through Printable, so that one record
 * stays on one line.
 */
#include "services/analytics/AnalyticsReport.h"

#include <fmt/format.h>

#include <charconv>
#include <ctime>

namespace {
// Accepts an integer or a text that is a number from end to end: "12" gives 12, while "12a", " 12"
// and an empty text are turned down because parsing must stop exactly at the end.
bool StageOf(const AnalyticsLogReader::Event& e, int& stage) {
  const AnalyticsParameter* p = e.Find("stage");
  if (!p) return false;
  if (p->kind == AnalyticsParameter::Kind::Integer) {
    stage = static_cast<int>(p->integer);
    return true;
  }
  if (p->kind != AnalyticsParameter::Kind::Text || p->text.empty()) return false;
  const char* end = p->text.data() + p->text.size();
  auto [ptr, ec] = std::from_chars(p->text.data(), end, stage);
  return ec == std::errc() && ptr == end;
}

// Gives UTC, whatever the machine's time zone, and drops fractions: 1.9 becomes 1970-01-01
// 00:00:01.
std::string Clock(double seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof(buf), "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}
}  // namespace

// Quotes and backslashes are escaped too, so a quoted text ends where it seems to and a logged
// "\x0a" differs from a real newline. Bytes from 0x80 up pass unchanged, which keeps UTF-8
// readable; without the unsigned cast they could count as negative and be escaped.
std::string AnalyticsReport::Printable(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text) {
    // Control bytes (a NUL among them) would cut or break the one-line-per-event layout.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '"' || c == '\\') {
      s += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
    } else {
      s += c;
    }
  }
  return s;
}

// Doubles are shown with six significant digits: 12.3456789 prints as 12.3457.
std::string AnalyticsReport::Shown(const AnalyticsParameter& p) {
  switch (p.kind) {
    case AnalyticsParameter::Kind::Integer: return std::to_string(p.integer);
    case AnalyticsParameter::Kind::Double: return fmt::format("{:g}", p.number);
    case AnalyticsParameter::Kind::Text: break;
  }
  return "\"" + Printable(p.text) + "\"";
}

std::map<int, AnalyticsReport::Stage> AnalyticsReport::Funnel(const std::vector<AnalyticsLogReader::Event>& events) {
  std::map<int, Stage> funnel;
  for (const auto& e : events) {
    int stage = 0;
    if (!StageOf(e, stage)) continue;
    if (e.name == "game_start") {
      ++funnel[stage].starts;
    } else if (e.name == "game_finish") {
      Stage& s = funnel[stage];
      // Only the exact text "skip" counts as a skip; a missing or different status is a finish.
      const AnalyticsParameter* status = e.Find("status");
      if (status && status->text == "skip") {
        ++s.skips;
      } else {
        ++s.finishes;
      }
      // Timed events have their own counter, so those without a floating time do not lower the
      // average: times 30 and 50 plus one finish without a time give 80 / 2 = 40.
      if (const AnalyticsParameter* time = e.Find("time"); time && time->kind == AnalyticsParameter::Kind::Double) {
        s.totalTime += time->number;
        ++s.timed;
      }
    } else if (e.name == "game_hint_click") {
      ++funnel[stage].hints;
    }
  }
  return funnel;
}

std::string AnalyticsReport::EventLines(const std::vector<AnalyticsLogReader::Event>& events) {
  std::string out;
  for (const auto& e : events) {
    // The widths are minimums: a name longer than 28 characters is printed whole and shifts the
    // rest of its line.
    out += fmt::format("{:>6}  {}  {:<28}", e.id, Clock(e.loggedAt), Printable(e.name));
    for (const auto& p : e.parameters) out += " " + Printable(p.name) + "=" + Shown(p);
    out += "\n";
  }
  return out;
}

std::string AnalyticsReport::PropertyLines(const std::vector<AnalyticsLogReader::UserProperty>& properties) {
  std::string out;
  for (const auto& p : properties) out += "  " + Printable(p.name) + " = " + Printable(p.value) + "\n";
  return out;
}

std::string AnalyticsReport::FunnelTable(const std::map<int, Stage>& funnel) {
  std::string out = fmt::format("{:>6} {:>7} {:>9} {:>6} {:>6} {:>14}\n", "stage", "starts", "finishes", "skips",
                                "hints", "avg time (s)");
  for (const auto& [stage, s] : funnel)
    out += fmt::format("{:>6} {:>7} {:>9} {:>6} {:>6} {:>14.1f}\n", stage, s.starts, s.finishes, s.skips, s.hints,
                       s.AverageTime());
  return out;
}

// flipfeast-analytics DIR: prints the analytics log of a profile folder (DIR/analytics.db):
// every event in logging order with its parameters, the user properties, and a funnel per
// level. Reads the log only; the game may be running.
#include <cstdio>
#include <filesystem>
#include <string>

#include "services/analytics/AnalyticsLogReader.h"
#include "services/analytics/AnalyticsReport.h"

int main(int argc, char** argv) {
  const std::string usage =
      "usage: flipfeast-analytics DIR\n"
      "  prints the events in DIR/analytics.db (a profile folder, as given to flipfeast --profile)\n"
      "  and per level: starts, finishes, skips, hints taken and the average time of a finish or skip\n";
  if (argc != 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
    std::fputs(usage.c_str(), argc == 2 ? stdout : stderr);
    return argc == 2 ? 0 : 2;
  }
  const std::filesystem::path dir(argv[1]);
  const std::string path = (std::filesystem::is_directory(dir) ? dir / "analytics.db" : dir).string();
  std::vector<AnalyticsLogReader::Event> events;
  std::vector<AnalyticsLogReader::UserProperty> properties;
  std::string error;
  if (!AnalyticsLogReader::Read(path, events, properties, error)) {
    std::fprintf(stderr, "flipfeast-analytics: %s\n", error.c_str());
    return 1;
  }
  // Logged texts are escaped; written by length, so no byte can end the output early.
  std::string out = path + ": " + std::to_string(events.size()) + " events\n\n";
  out += AnalyticsReport::EventLines(events);
  if (!properties.empty()) out += "\nuser properties:\n" + AnalyticsReport::PropertyLines(properties);
  out += "\nlevels:\n" + AnalyticsReport::FunnelTable(AnalyticsReport::Funnel(events));
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

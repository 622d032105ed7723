#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/AppOptions.h"

// Parses the game's command line into options. On a bad or unknown argument it returns
// nothing and sets `error` to one line naming the argument.
struct CommandLine {
  // The game's short name: its profile folder and the prefix of its stderr lines.
  static constexpr const char* kAppName = "flipfeast";
  ff::AppOptions options;
  bool showHelp = false;
  bool showVersion = false;

  static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string& error);
  static std::string Usage();
  // A fresh seed from the system's entropy source.
  static uint64_t EntropySeed();
};

#pragma once
#include <functional>
#include <string>

// The local attribution service: the attribution an installer or the player leaves in the
// profile folder as "attribution.json", handed once per run to the registered handler, on
// the main thread. The text is passed on as it stands (the handler reads it); a file
// larger than kMaxBytes, or a path that is not a readable plain file, is refused with one
// line.
class LocalAttributionService {
 public:
  LocalAttributionService() = delete;
  // Names the service's "-res" event.
  static constexpr const char* kName = "attribution";
  static constexpr const char* kResponseFile = "attribution.json";
  static constexpr size_t kMaxBytes = 64 * 1024;

  // Retrieves the attribution and, when there is one, calls `handler` with it a frame later.
  static void Start(const std::string& profileDir, std::function<void(const std::string&)> handler);
};

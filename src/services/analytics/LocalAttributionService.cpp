/*
 * Reads the response file at once, inside Start, and leaves only the handler's call to the
 * dispatcher; a missing file passes in silence.
 */
#include "services/analytics/LocalAttributionService.h"

#include <cstdio>
#include <filesystem>

#include "platform/MainThreadDispatcher.h"
#include "services/analytics/ProfileFile.h"

void LocalAttributionService::Start(const std::string& profileDir, std::function<void(const std::string&)> handler) {
  if (profileDir.empty() || !handler) return;
  const std::string file = (std::filesystem::path(profileDir) / kResponseFile).string();
  std::string text, why;
  // One byte beyond the limit is asked for: a file of exactly 65536 bytes passes, while 65537
  // bytes read show a larger one without loading it whole.
  switch (ProfileFile::Read(file, kMaxBytes + 1, text, why)) {
    case ProfileFile::Result::Missing: return;
    case ProfileFile::Result::Refused:
      std::fprintf(stderr, "flipfeast: %s: %s\n", file.c_str(), why.c_str());
      return;
    case ProfileFile::Result::Read: break;
  }
  if (text.size() > kMaxBytes) {
    std::fprintf(stderr, "flipfeast: %s: larger than %zu KiB, not read\n", file.c_str(), kMaxBytes / 1024);
    return;
  }
  ff::MainThreadDispatcher::Enqueue([handler = std::move(handler), text = std::move(text)] { handler(text); });
}

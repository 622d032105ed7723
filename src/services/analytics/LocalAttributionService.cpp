#include "services/analytics/LocalAttributionService.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/MainThreadDispatcher.h"

void LocalAttributionService::Start(const std::string& profileDir, std::function<void(const std::string&)> handler) {
  if (profileDir.empty() || !handler) return;
  const std::filesystem::path file = std::filesystem::path(profileDir) / kResponseFile;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return;
  std::ifstream in(file, std::ios::binary);
  std::string text(kMaxBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kMaxBytes) {
    std::fprintf(stderr, "flipfeast: %s: larger than %zu KiB, not read\n", file.string().c_str(), kMaxBytes / 1024);
    return;
  }
  ff::MainThreadDispatcher::Enqueue([handler = std::move(handler), text = std::move(text)] { handler(text); });
}

/*
 * Reads whole files and appends text through C stdio, in binary mode.
 */
#include "core/Files.h"

#include <cstdio>
#include <memory>

namespace ff {

namespace {
struct Closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, Closer>;
}  // namespace

std::optional<std::string> ReadFile(const std::string& path) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return std::nullopt;
  std::string bytes;
  char chunk[16384];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) bytes.append(chunk, n);
  // fread gives 0 at the end and on error alike; without this check a truncated read would pass as
  // the whole file.
  if (std::ferror(f.get())) return std::nullopt;
  return bytes;
}

bool AppendToFile(const std::string& path, std::string_view text) {
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose comes first so the file is closed even after a short write; its flush can fail too.
  return std::fclose(f) == 0 && written;
}

}  // namespace ff

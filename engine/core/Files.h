#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace ff {

// A whole file's bytes, or nothing when it cannot be opened or read. Plain C files rather
// than streams: the page's module then carries none of the stream and locale machinery.
std::optional<std::string> ReadFile(const std::string& path);

// Appends `text` to the file (created if missing); false when it cannot be written.
bool AppendToFile(const std::string& path, std::string_view text);

}  // namespace ff

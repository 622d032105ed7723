// flipfeast-appicon OUT.png SIZE [--maskable]: the game's icon, drawn by its icon code.
#include <stb_image_write.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "presentation/icons/AppIcon.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--maskable") != 0)) {
    std::fprintf(stderr, "usage: flipfeast-appicon OUT.png SIZE [--maskable]\n");
    return 2;
  }
  int size = 0;
  const char* end = argv[2] + std::strlen(argv[2]);
  // Parsing must reach the end, so "64px" is refused. A number too large for int uses up its
  // digits but leaves size at 0, which the lower bound refuses.
  if (std::from_chars(argv[2], end, size).ptr != end || size < 16 || size > 2048) {
    std::fprintf(stderr, "flipfeast-appicon: the size must be a whole number from 16 to 2048, not %s\n", argv[2]);
    return 2;
  }
  const auto shape = argc == 4 ? AppIcon::Shape::Maskable : AppIcon::Shape::Rounded;
  const std::vector<uint8_t> pixels = AppIcon::Rgba(size, shape);
  // Four bytes per pixel with no row padding: a size of 16 gives rows of 64 bytes. Zero means the
  // write failed.
  if (!stbi_write_png(argv[1], size, size, 4, pixels.data(), size * 4)) {
    std::fprintf(stderr, "flipfeast-appicon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

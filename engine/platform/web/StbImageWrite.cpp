// Debian's libstb carries the desktop's copy of stb_image_write; the page compiles its own.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

/*
 * Defines the renderer's table of GL function pointers, starts them at the driver's own functions,
 * and can name an entry or reset the whole table.
 */
#include "render/GlCalls.h"

namespace ff {

#define FF_GL_POINTER(name) decltype(&::name) name = &::name;
FF_GL_ENTRY_POINTS(FF_GL_POINTER)
#undef FF_GL_POINTER

const char* GlEntryName(GlEntry entry) {
  static constexpr const char* kNames[] = {
#define FF_GL_NAME(name) #name,
      FF_GL_ENTRY_POINTS(FF_GL_NAME)
#undef FF_GL_NAME
  };
  return kNames[static_cast<int>(entry)];
}

void UseDriverGl() {
#define FF_GL_RESET(name) ff::name = &::name;
  FF_GL_ENTRY_POINTS(FF_GL_RESET)
#undef FF_GL_RESET
}

}  // namespace ff

// SDL looks GL functions up by name through EGL, for the few it calls itself (the
// version, the extensions, a context's attributes). Emscripten's own lookup knows every
// GL ES 3.0 function and its extensions' aliases, and so keeps all of them and their
// JavaScript in the page; the game calls GL directly, so this one knows SDL's few.
#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <string.h>

typedef void (*GlFunction)(void);

GlFunction eglGetProcAddress(const char* name) {
  static const struct {
    const char* name;
    GlFunction function;
  } known[] = {
      {"glBindFramebuffer", (GlFunction)glBindFramebuffer},
      {"glGetError", (GlFunction)glGetError},
      {"glGetFramebufferAttachmentParameteriv", (GlFunction)glGetFramebufferAttachmentParameteriv},
      {"glGetIntegerv", (GlFunction)glGetIntegerv},
      {"glGetString", (GlFunction)glGetString},
      {"glGetStringi", (GlFunction)glGetStringi},
  };
  for (size_t i = 0; i < sizeof known / sizeof known[0]; ++i)
    if (strcmp(name, known[i].name) == 0) return known[i].function;
  return NULL;
}

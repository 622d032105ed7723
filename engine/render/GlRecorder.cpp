/*
 * Swaps the pointers of the GL table for functions that store their calls, so rendering code runs
 * with no driver behind it. The constructor points the entries at a generic recording function
 * first and then replaces those whose answers callers read, such as names, statuses and locations.
 * These functions reach the recorder through the static active_, so one must be alive while they
 * are in place. The destructor puts the driver's functions back before it clears active_.
 */
#include "render/GlRecorder.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <initializer_list>
#include <type_traits>

namespace ff {
namespace {

// Widens one argument to 64 bits by its type: 1.0f is kept as its bits, 0x3f800000, while a
// negative integer is sign-extended.
template <typename T>
uint64_t Word(T v) {
  if constexpr (std::is_pointer_v<T>)
    return reinterpret_cast<uintptr_t>(v);
  else if constexpr (std::is_floating_point_v<T>)
    return std::bit_cast<uint32_t>(static_cast<float>(v));
  else
    return static_cast<uint64_t>(v);
}

template <typename... A>
void Record(GlEntry entry, A... a) {
  static_assert(sizeof...(A) <= 10);
  // Unused slots of args are zero, so argCount is what tells a recorded zero from an absent
  // argument.
  GlRecorder::Call c{entry, static_cast<uint8_t>(sizeof...(A)), {Word(a)...}};
  GlRecorder::Active().Add(c);
}

// The recording function of an entry point that only needs to be recorded.
template <GlEntry E, typename F>
struct Recorded;
template <GlEntry E, typename R, typename... A>
struct Recorded<E, R (*)(A...)> {
  // The argument types come from the driver's own signature, so one template fits entry points of
  // different shapes; a result is the zero value of its type.
  static R Call(A... a) {
    Record(E, a...);
    if constexpr (!std::is_void_v<R>) return R{};
  }
};

// Entry points whose answers the renderer reads.
template <GlEntry E>
void GenNames(GLsizei n, GLuint* names) {
  Record(E, n, names);
  // Buffers, textures, shaders and the other objects share one counter from 1, so a fresh recorder
  // does not hand out 0, which GL code reads as no object.
  for (GLsizei i = 0; i < n; ++i) names[i] = GlRecorder::Active().NewName();
}
GLuint RecordedCreateShader(GLenum type) {
  Record(GlEntry::glCreateShader, type);
  return GlRecorder::Active().NewName();
}
GLuint RecordedCreateProgram() {
  Record(GlEntry::glCreateProgram);
  return GlRecorder::Active().NewName();
}
// Compile and link statuses read as success and other queries as 0.
template <GlEntry E>
void Status(GLuint object, GLenum name, GLint* value) {
  Record(E, object, name, value);
  *value = name == GL_COMPILE_STATUS || name == GL_LINK_STATUS ? GL_TRUE : 0;
}
GLint RecordedGetUniformLocation(GLuint program, const GLchar* name) {
  Record(GlEntry::glGetUniformLocation, program, name);
  return GlRecorder::Active().NewLocation();
}
const GLubyte* RecordedGetString(GLenum name) {
  Record(GlEntry::glGetString, name);
  const char* s = name == GL_RENDERER ? "recorded" : name == GL_VERSION ? "OpenGL ES 3.0 recorded" : "";
  return reinterpret_cast<const GLubyte*>(s);
}
void RecordedGetIntegerv(GLenum name, GLint* value) {
  Record(GlEntry::glGetIntegerv, name, value);
  // No multisampling: frames go straight to the window, as on a software rasteriser.
  *value = name == GL_MAX_TEXTURE_SIZE ? 4096 : 0;
}
GLenum RecordedCheckFramebufferStatus(GLenum target) {
  Record(GlEntry::glCheckFramebufferStatus, target);
  return GL_FRAMEBUFFER_COMPLETE;
}
void RecordedGetFramebufferAttachmentParameteriv(GLenum target, GLenum attachment, GLenum name, GLint* value) {
  Record(GlEntry::glGetFramebufferAttachmentParameteriv, target, attachment, name, value);
  *value = 8;
}

}  // namespace

GlRecorder* GlRecorder::active_ = nullptr;

GlRecorder::GlRecorder() {
  assert(!active_ && "one GlRecorder at a time");
  active_ = this;
  calls_.reserve(4096);
// The assignments after this expansion must stay after it, since it sets those entries too.
#define FF_GL_RECORD(name) ff::name = &Recorded<GlEntry::name, decltype(&::name)>::Call;
  FF_GL_ENTRY_POINTS(FF_GL_RECORD)
#undef FF_GL_RECORD
  ff::glGenBuffers = &GenNames<GlEntry::glGenBuffers>;
  ff::glGenFramebuffers = &GenNames<GlEntry::glGenFramebuffers>;
  ff::glGenRenderbuffers = &GenNames<GlEntry::glGenRenderbuffers>;
  ff::glGenTextures = &GenNames<GlEntry::glGenTextures>;
  ff::glGenVertexArrays = &GenNames<GlEntry::glGenVertexArrays>;
  ff::glCreateShader = &RecordedCreateShader;
  ff::glCreateProgram = &RecordedCreateProgram;
  ff::glGetShaderiv = &Status<GlEntry::glGetShaderiv>;
  ff::glGetProgramiv = &Status<GlEntry::glGetProgramiv>;
  ff::glGetUniformLocation = &RecordedGetUniformLocation;
  ff::glGetString = &RecordedGetString;
  ff::glGetIntegerv = &RecordedGetIntegerv;
  ff::glCheckFramebufferStatus = &RecordedCheckFramebufferStatus;
  ff::glGetFramebufferAttachmentParameteriv = &RecordedGetFramebufferAttachmentParameteriv;
}

GlRecorder::~GlRecorder() {
  UseDriverGl();
  active_ = nullptr;
}

size_t GlRecorder::Count(GlEntry entry) const {
  return static_cast<size_t>(std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.entry == entry; }));
}

}  // namespace ff

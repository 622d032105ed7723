#pragma once
#include <GLES3/gl3.h>

#include <cstdint>

// The GL ES entry points the renderer calls. Each is a pointer of the same name in
// namespace ff, set to the driver's function: code in ff that includes this header calls
// through the pointers rather than the driver, so a GlRecorder can take the driver's
// place and a frame can be measured or inspected without a GPU.
#define FF_GL_ENTRY_POINTS(X)                                                                                   \
  X(glActiveTexture) X(glAttachShader) X(glBindBuffer) X(glBindFramebuffer) X(glBindRenderbuffer)               \
  X(glBindTexture) X(glBindVertexArray) X(glBlendFuncSeparate) X(glBlitFramebuffer) X(glBufferData)             \
  X(glCheckFramebufferStatus) X(glClear) X(glClearColor) X(glColorMask) X(glCompileShader) X(glCreateProgram)   \
  X(glCreateShader) X(glDeleteBuffers) X(glDeleteFramebuffers) X(glDeleteProgram) X(glDeleteRenderbuffers)      \
  X(glDeleteShader) X(glDeleteTextures) X(glDeleteVertexArrays) X(glDepthFunc) X(glDepthMask) X(glDisable)      \
  X(glDrawArrays) X(glDrawElements) X(glDrawRangeElements) X(glEnable) X(glEnableVertexAttribArray) X(glFlush) \
  X(glFramebufferRenderbuffer) X(glFrontFace) X(glGenBuffers) X(glGenFramebuffers) X(glGenRenderbuffers)        \
  X(glGenTextures) X(glGenVertexArrays) X(glGetError) X(glGetFramebufferAttachmentParameteriv) X(glGetIntegerv) \
  X(glGetProgramInfoLog) X(glGetProgramiv) X(glGetShaderInfoLog) X(glGetShaderiv) X(glGetString)                \
  X(glGetUniformLocation) X(glLinkProgram) X(glPixelStorei) X(glReadPixels) X(glReleaseShaderCompiler)          \
  X(glRenderbufferStorageMultisample) X(glScissor) X(glShaderSource) X(glTexImage2D) X(glTexParameteri)         \
  X(glTexSubImage2D) X(glUniform1f) X(glUniform1i) X(glUniform2f) X(glUniform3f) X(glUniform4f)                 \
  X(glUniformMatrix3fv) X(glUniformMatrix4fv) X(glUseProgram) X(glVertexAttribPointer) X(glViewport)

namespace ff {

#define FF_GL_POINTER(name) extern decltype(&::name) name;
FF_GL_ENTRY_POINTS(FF_GL_POINTER)
#undef FF_GL_POINTER

// One entry point, e.g. GlEntry::glDrawElements.
enum class GlEntry : uint8_t {
#define FF_GL_ENUM(name) name,
  FF_GL_ENTRY_POINTS(FF_GL_ENUM)
#undef FF_GL_ENUM
};

const char* GlEntryName(GlEntry entry);

// Points every entry point at the driver's function again.
void UseDriverGl();

}  // namespace ff

/*
 * Draws the cameras' mesh queues and 2D overlay lists through GL, and redraws just the changed
 * parts when the target still holds the last frame. Init must succeed before Render does anything.
 * Render binds a target, gathers all passes, compares them with the kept frame and then replays
 * them. Gathering and drawing walk the same meshes and lists in the same order, because shared
 * cursors pair a draw with the rectangle recorded for it. Mesh buffers are cached by mesh address
 * and refilled when a mesh changes; textures are held by handle.
 */
#include "render/GlRenderer.h"

#include <GLES3/gl3.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "core/Log.h"
#include "render/Camera.h"
#include "render/GlCalls.h"  // every gl* call below goes through its table
#include "render/Lighting.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"
#include "render/OverlayDrawer.h"
#include "render/Redraw.h"
#include "scene/Node.h"

namespace ff {
namespace {

// The mesh shaders come in two builds: one-sided (back faces culled, one interpolated
// colour) and two-sided (a colour for each side). A software rasteriser sets up and
// stores every interpolated value of every triangle, so the common one-sided build
// carries only one.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProj;
uniform mat4 u_model;
uniform mat3 u_normalMat;
uniform vec4 u_tint;
uniform vec4 u_params;  // x vertex colours, y greyed, z lit, w specular strength
uniform float u_shininess;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_sky;
uniform vec3 u_ground;
uniform vec3 u_camPos;
out vec4 v_front;
#if TWO_SIDED
out vec4 v_back;
#endif
vec3 Shade(vec3 c, vec3 n, vec3 worldPos) {
  vec3 l = -u_lightDir;
  float ndl = dot(n, l);
  float diffuse = clamp(ndl * 0.8 + 0.2, 0.0, 1.0) * 0.75;
  vec3 ambient = mix(u_ground, u_sky, n.y * 0.5 + 0.5);
  vec3 v = normalize(u_camPos - worldPos);
  vec3 h = normalize(l + v);
  float spec = ndl > 0.0 ? pow(max(dot(n, h), 0.0), u_shininess) * u_params.w : 0.0;
  return c * (ambient + u_lightColor * diffuse) + u_lightColor * spec;
}
vec3 Finish(vec3 c) {
  if (u_params.y > 0.5) {
    float grey = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(c, vec3(grey), 0.85) * 0.55 + 0.06;
  }
  return c;
}
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  vec4 base = u_tint * mix(vec4(1.0), a_color, u_params.x);
  vec3 front = base.rgb, back = base.rgb;
  if (u_params.z > 0.5) {
    vec3 n = normalize(u_normalMat * a_normal);
    front = Shade(base.rgb, n, world.xyz);
#if TWO_SIDED
    back = Shade(base.rgb, -n, world.xyz);
#endif
  }
  v_front = vec4(Finish(front), base.a);
#if TWO_SIDED
  v_back = vec4(Finish(back), base.a);
#endif
  gl_Position = u_viewProj * world;
}
)";

// Lit per vertex: the procedural models are finely tessellated, so the result matches per-pixel
// lighting, while the fragment work (what a software rasteriser and a phone's fill rate
// pay for) stays one interpolated colour.
constexpr const char* kMeshFragment = R"(
precision mediump float;
in vec4 v_front;
#if TWO_SIDED
in vec4 v_back;
#endif
out vec4 o_color;
void main() {
#if TWO_SIDED
  o_color = gl_FrontFacing ? v_front : v_back;
#else
  o_color = v_front;
#endif
}
)";

// GLSL wants the version line first, so it is put in front here. The bodies begin with a line
// break, which ends the #define line; a body starting directly with code would be swallowed by the
// macro.
std::string MeshSource(const char* body, bool twoSided) {
  return std::string("#version 300 es\n#define TWO_SIDED ") + (twoSided ? "1" : "0") + body;
}

// Positions arrive in pixels and are mapped to clip space: on a screen 800 wide, x = 200 becomes
// 200 / 800 * 2 - 1 = -0.5. Y grows upwards, as in GL's window coordinates.
constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// With u_alphaTex set, the red channel is taken as opacity and the colour as white, so a
// single-channel texture is drawn in the vertex colour.
constexpr const char* kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
uniform float u_alphaTex;
out vec4 o_color;
void main() {
  vec4 t = texture(u_tex, v_uv);
  if (u_alphaTex > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
  o_color = t * v_color;
}
)";

// Returns 0 and fills `error` on failure; GL does not use 0 as the name of a shader, so callers
// can test for it. The caller owns the shader returned.
GLuint Compile(GLenum type, const char* src, std::string& error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader does not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Returns a program the caller owns, or 0 with `error` set. A failure at a later step deletes what
// the earlier steps made.
GLuint Link(const char* vs, const char* fs, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Deleting an attached shader just marks it; GL frees it together with the program, so nobody
  // has to keep these names after linking.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("shader program does not link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

void SetVec3(GLint loc, Vec3 v) { glUniform3f(loc, v.x, v.y, v.z); }
void SetColor3(GLint loc, Color c) { glUniform3f(loc, c.r, c.g, c.b); }

GLenum GlFormat(TextureFormat f) { return f == TextureFormat::RGBA8 ? GL_RGBA : GL_RED; }
// Must stay paired with GlFormat: ES 3.0 refuses a pixel format that does not belong to the sized
// internal format.
GLenum GlInternal(TextureFormat f) { return f == TextureFormat::RGBA8 ? GL_RGBA8 : GL_R8; }

}  // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
  // ready_ is set at the very end of Init, so a renderer that was never initialised makes no GL
  // calls here. Otherwise the context that owns the objects has to be current.
  if (!ready_) return;
  for (auto& [mesh, g] : meshes_) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
  for (auto& [h, t] : textures_) glDeleteTextures(1, &t.id);
  glDeleteTextures(1, &whiteTexture_);
  FreeTarget();
  glDeleteVertexArrays(1, &uiVao_);
  glDeleteBuffers(1, &uiVbo_);
  glDeleteBuffers(1, &uiIbo_);
  for (unsigned p : meshPrograms_) glDeleteProgram(p);
  glDeleteProgram(uiProgram_);
}

bool GlRenderer::Init(std::string& error) {
  // Index 0 is the one-sided build and 1 the two-sided one, in meshPrograms_ and mus_ alike;
  // DrawMeshes picks from both with the same index.
  for (int two = 0; two < 2; ++two) {
    const unsigned p = Link(MeshSource(kMeshVertex, two).c_str(), MeshSource(kMeshFragment, two).c_str(), error);
    if (!p) return false;
    meshPrograms_[two] = p;
    auto mu = [&](const char* n) { return glGetUniformLocation(p, n); };
    // The values are assigned by position, so this order has to follow the order of the fields in
    // MeshUniforms. A uniform the compiler dropped gives -1, which GL ignores when it is set.
    mus_[two] = {mu("u_viewProj"), mu("u_model"), mu("u_normalMat"), mu("u_tint"), mu("u_params"), mu("u_shininess"),
                 mu("u_lightDir"), mu("u_lightColor"), mu("u_sky"), mu("u_ground"), mu("u_camPos")};
  }
  uiProgram_ = Link(kUiVertex, kUiFragment, error);
  if (!uiProgram_) return false;
  uu_ = {glGetUniformLocation(uiProgram_, "u_screen"), glGetUniformLocation(uiProgram_, "u_tex"),
         glGetUniformLocation(uiProgram_, "u_alphaTex")};
  // Every shader is compiled by now; the compiler's tables (megabytes in some drivers) can go.
  glReleaseShaderCompiler();

  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glGenBuffers(1, &uiIbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  // The element buffer binding is part of the vertex array, so this must happen while uiVao_ is
  // bound. The attribute pointers below likewise remember uiVbo_ as the array buffer bound when
  // they are set.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, color)));
  glBindVertexArray(0);

  // Stands in for a texture handle that textures_ does not know: sampling white leaves the vertex
  // colour unchanged, so plain shapes go through the same shader as textured ones.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // GL keeps an error pending until it is read, so one check here covers the calls above, shader
  // setup included.
  if (glGetError() != GL_NO_ERROR) {
    error = "the GL context refused to set up the renderer";
    return false;
  }
  // The name may be null on a broken context, hence the fallback. A software rasteriser pays for
  // samples with CPU time, so it starts without multisampling.
  const char* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string name = gpu ? gpu : "";
  const bool software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                        name.find("SwiftShader") != std::string::npos;
  SetSamples(software ? 0 : 4);
  ready_ = true;
  return true;
}

// Clamps the wish to what the GPU offers: asking for 4 where the maximum is 2 gives 2, and a
// result of 1 counts as off. The target itself is rebuilt or freed by the next BindTarget, which
// compares samples_ with what it was made for.
void GlRenderer::SetSamples(int samples) {
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  samples_ = std::clamp(samples, 0, static_cast<int>(maxSamples));
  if (samples_ <= 1) samples_ = 0;
  Redraw::Request();
}

// Names and sizes go back to 0, so a second call does nothing and BindTarget sees that it has to
// build a new target.
void GlRenderer::FreeTarget() {
  if (msFbo_) glDeleteFramebuffers(1, &msFbo_);
  if (msColor_) glDeleteRenderbuffers(1, &msColor_);
  if (msDepth_) glDeleteRenderbuffers(1, &msDepth_);
  msFbo_ = msColor_ = msDepth_ = 0;
  msWidth_ = msHeight_ = msSamples_ = 0;
}

// Binds what the frame is drawn into and returns whether that is the multisampled target, in which
// case Render must resolve it into the window afterwards. The target is kept until the size or the
// sample count changes.
bool GlRenderer::BindTarget(int width, int height) {
  if (samples_ == 0) {
    if (msFbo_) FreeTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
  if (!msFbo_ || msWidth_ != width || msHeight_ != height || msSamples_ != samples_) {
    FreeTarget();
    glGenFramebuffers(1, &msFbo_);
    glGenRenderbuffers(1, &msColor_);
    glGenRenderbuffers(1, &msDepth_);
    // A resolve needs the window's colour format exactly: with or without alpha.
    GLint alphaBits = 0;
    // The alpha query below reads the bound framebuffer, and GL_BACK names a buffer of the
    // window's, so the window has to be bound first and not the new msFbo_.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, alphaBits > 0 ? GL_RGBA8 : GL_RGB8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Warning("no {}x multisampled target on this GPU; drawing without anti-aliasing", samples_);
      FreeTarget();
      // Setting this to 0 sends later frames straight to the window instead of failing and warning
      // again, until SetSamples asks anew.
      samples_ = 0;
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      return false;
    }
    msWidth_ = width;
    msHeight_ = height;
    msSamples_ = samples_;
    damage_.Invalidate();  // a new target holds nothing yet
  }
  glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
  return true;
}

// The flag governs two things in Render: leaving out a frame whose signature is unchanged, and
// drawing a changed one in parts. With it off, frames are drawn whole.
void GlRenderer::SetSkipStillFrames(bool skip) {
  skipStill_ = skip;
  damage_.Invalidate();
}

// The caller's word that the window's buffer still holds the last frame when the next one starts.
// Without it, and without the multisampled target, drawing in parts would leave undefined pixels
// around them.
void GlRenderer::SetPreservesFrames(bool preserves) {
  preserves_ = preserves;
  damage_.Invalidate();
}

// Remembers the state to leave out repeated GL calls, so code that switches the scissor test
// directly must also correct scissorOn_, as Render does.
void GlRenderer::Scissor(bool on) {
  if (on == scissorOn_) return;
  (on ? glEnable : glDisable)(GL_SCISSOR_TEST);
  scissorOn_ = on;
}

// Runs `draw` once for a whole frame, cut to `clip` if there is one. In a partial frame it runs
// once for each changed part that overlaps `bounds`, so perhaps not at all or several times. The
// parts do not overlap each other, so a blended pixel is not blended twice. Null `bounds` means
// the drawing may land anywhere.
template <class Draw>
void GlRenderer::InRegions(const PixelRect* clip, const PixelRect* bounds, Draw&& draw) {
  if (!partial_) {
    Scissor(clip != nullptr);
    if (clip) {
      if (clip->width <= 0 || clip->height <= 0) return;
      // Clips and parts count from the corner of the game's screen, while glScissor counts from
      // the corner of the surface, hence the offset by view_.
      glScissor(view_.x + clip->x, view_.y + clip->y, clip->width, clip->height);
    }
    draw();
    return;
  }
  for (const PixelRect& part : damage_.Rects())
    if (!bounds || FrameDamage::Overlap(part, *bounds)) InRegionOf(part, clip, draw);
}

template <class Draw>
void GlRenderer::InRegionOf(const PixelRect& part, const PixelRect* clip, Draw&& draw) {
  // A part {0, 0, 100, 100} with a clip {80, 50, 60, 60} leaves {80, 50, 20, 50}. An empty result
  // skips the draw call altogether.
  const PixelRect r = clip ? FrameDamage::Intersect(part, *clip) : part;
  if (r.width <= 0 || r.height <= 0) return;
  Scissor(true);
  glScissor(view_.x + r.x, view_.y + r.y, r.width, r.height);
  draw();
}

// Draws one frame, or nothing if its signature equals that of the last one drawn. The order
// matters: the target is bound and the passes gathered before Compare, the drawing reads the
// gathered record, and End then keeps it for the next frame.
void GlRenderer::Render(SceneManager&, int width, int height) {
  lastDrawn_ = false;
  if (!ready_ || width <= 0 || height <= 0) return;
  // drawnOnce_ keeps the first frame from being skipped should its signature happen to equal the
  // initial lastSignature_.
  if (skipStill_ && drawnOnce_ && Signature(width, height) == lastSignature_) {
    ++skipped_;
    return;
  }
  drawCalls_ = 0;
  triangles_ = 0;
  // Comes before Compare because a rebuilt target invalidates the kept frame, and the comparison
  // must already know that.
  const bool multisampled = BindTarget(width, height);
  // The cameras draw into the game's screen, and everything below counts in its pixels.
  const ScreenRect was = view_;
  view_ = ViewOn(width, height);
  Gather(view_.width, view_.height);
  // Only a target that still holds the last frame can be drawn in parts, and only where
  // the game's screen kept its place on it.
  if (!skipStill_ || !(preserves_ || multisampled) || view_ != was) damage_.Invalidate();
  damage_.Compare();
  partial_ = !damage_.Full();
  // Counts the pixels of the whole surface, or for a partial frame the sum of its parts; these do
  // not overlap, so no pixel is counted twice.
  redrawnPixels_ = static_cast<int64_t>(width) * height;
  if (partial_) {
    redrawnPixels_ = 0;
    for (const PixelRect& r : damage_.Rects()) redrawnPixels_ += static_cast<int64_t>(r.width) * r.height;
  }

  glViewport(view_.x, view_.y, view_.width, view_.height);
  // Sets GL and the cached flag to the same known state, whatever was left behind since the last
  // frame.
  glDisable(GL_SCISSOR_TEST);
  scissorOn_ = false;
  // glClear obeys the write masks, so they are opened before any clear; a closed depth mask would
  // silently keep the old depth.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (passes_.empty() || passes_.front().camera->ClearFlags() != CameraClear::SolidColor) {
    // Nothing clears the frame otherwise, and an uncleared back buffer is undefined.
    glClearColor(0, 0, 0, 1);
    InRegions(nullptr, nullptr, [] { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); });
  }
  // Gather recorded the placed models and meshes in drawing order, and drawing counts through them
  // again from the start.
  placedCursor_ = meshCursor_ = 0;
  for (size_t i = 0; i < passes_.size(); ++i) DrawCamera(i, view_.width, view_.height);
  // A whole frame's clears covered the surface; a frame in parts left the bands alone.
  if (!partial_) ClearBesideView(width, height);
  // glBlitFramebuffer is cut by the scissor test, so a scissor left on would resolve just a piece
  // of the frame below.
  Scissor(false);
  // Swaps the gathered record with the kept one, so List, MeshRect and what points into them must
  // not be used for this frame any more.
  damage_.End();

  if (multisampled) {
    // Resolve into the window's back buffer, which the swap shows and screenshots read.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Copies the whole surface even after a partial frame: the multisampled target holds the full
    // picture, while the window's buffer may not. GL also wants equal source and destination
    // rectangles when resolving samples.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  // Has to follow the resolve, as glReadPixels cannot read a multisampled framebuffer, and the
  // window is bound again by now.
  if (keepLastFrame_) ReadBack(width, height);
  // The frame goes to the GPU now. A window's swap would do it, but an offscreen surface's
  // swap does nothing, and a software rasteriser then keeps binning frame after frame into
  // one scene (tens of megabytes) until that is full.
  glFlush();
  ++frames_;
  // Skipped frames do not reach this count, so a still screen does not age the cached meshes.
  if (frames_ % 120 == 0) SweepMeshes();
  // Taken after drawing: an overlay that bumps a counter while building its list must
  // not keep the screen redrawing.
  lastSignature_ = Signature(width, height);
  drawnOnce_ = true;
  lastDrawn_ = true;
}

// Adds the place of the game's screen to the queue's signature, so moving it on a surface of the
// same size still causes a redraw.
uint64_t GlRenderer::Signature(int width, int height) const {
  const ScreenRect v = ViewOn(width, height);
  // Gives the four numbers 16 bits apiece: a view at 0, 0 of 800 x 600 becomes 800 * 65536 + 600 =
  // 52429400. The odd multiplier below then spreads these bits over the word without making two
  // different places equal.
  const uint64_t place = static_cast<uint64_t>(v.x) << 48 ^ static_cast<uint64_t>(v.y) << 32 ^
                         static_cast<uint64_t>(v.width) << 16 ^ static_cast<uint64_t>(v.height);
  return RenderQueue::Signature(width, height) ^ place * 0x9E3779B97F4A7C15ull;
}

// Fills the surface around the game's screen with the backdrop colour, and does nothing when the
// view covers it all. Render calls it for whole frames, whose clears run over the surface outside
// the view too.
void GlRenderer::ClearBesideView(int width, int height) {
  if (view_ == ScreenRect{0, 0, width, height}) return;
  const Color c = Backdrop();
  glClearColor(c.r, c.g, c.b, 1);
  Scissor(true);
  // The side bands take the full height and the other two just the width of the view, so none
  // overlap. On 1920 x 1080 with a view of 608 x 1080 at x = 656, both sides are 656 wide and the
  // other two have height 0 and are skipped.
  const ScreenRect bands[] = {{0, 0, view_.x, height},
                              {view_.x + view_.width, 0, width - view_.x - view_.width, height},
                              {view_.x, 0, view_.width, view_.y},
                              {view_.x, view_.y + view_.height, view_.width, height - view_.y - view_.height}};
  for (const ScreenRect& b : bands) {
    if (b.width <= 0 || b.height <= 0) continue;
    glScissor(b.x, b.y, b.width, b.height);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // A soft shadow beside the column's long sides: a few strips darkening towards it.
  constexpr int kSteps = 6;
  // At a view height of 1080 a strip is 2 pixels, so the first pass reaches 12 pixels out at about
  // 0.987 of the brightness and the last 2 pixels at 0.92. Narrower passes paint over wider ones,
  // so the order from wide to narrow makes the gradient.
  const int strip = std::max(1, view_.height / 540);
  for (int i = 0; i < kSteps; ++i) {
    const Color d = ScaleRgb(c, 1 - 0.08f * static_cast<float>(i + 1) / kSteps);
    glClearColor(d.r, d.g, d.b, 1);
    const int reach = (kSteps - i) * strip;
    // Limits the shadow to the band there is; a view that touches the edge gets 0 and no strip on
    // that side.
    const int left = std::min(reach, view_.x), right = std::min(reach, width - view_.x - view_.width);
    if (left > 0) {
      glScissor(view_.x - left, view_.y, left, view_.height);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    if (right > 0) {
      glScissor(view_.x + view_.width, view_.y, right, view_.height);
      glClear(GL_COLOR_BUFFER_BIT);
    }
  }
}

// Records the meshes of one queue and returns the rectangle around them all. Opaque before
// transparent is the order in which DrawQueue draws, and meshCursor_ relies on it: another order
// here would pair meshes with the wrong rectangles.
PixelRect GlRenderer::RecordMeshes(const Camera& camera, const RenderQueue& queue, int width, int height) {
  const Mat4 vp = camera.ViewProjection();
  PixelRect reach;
  for (const auto* items : {&queue.Opaque(), &queue.Transparent()})
    for (const RenderItem& item : *items) {
      const MeshRenderer& r = *item.renderer;
      Vec3 lo, hi;
      r.LocalBounds(lo, hi);
      const PixelRect rect = FrameDamage::ProjectBox(vp * r.GetNode().LocalToWorld(), lo, hi, width, height);
      damage_.AddMesh(RenderQueue::MeshKey(r), rect);
      reach = FrameDamage::Union(reach, rect);
    }
  return reach;
}

// Builds all that the frame will draw before any of it is drawn, since Compare needs the complete
// record to choose the parts. A camera's own meshes are recorded first, then its overlays with the
// models placed in them, as DrawCamera will draw them.
void GlRenderer::Gather(int width, int height) {
  damage_.Begin(RenderQueue::FrameKey(width, height), width, height);
  const std::vector<Camera*> cameras = Camera::AllCameras();
  passes_.clear();
  // The queues are not shrunk when cameras go away; passes_ tells how many of them belong to this
  // frame.
  if (cameraQueues_.size() < cameras.size()) cameraQueues_.resize(cameras.size());
  size_t lists = 0, placed = 0;
  for (size_t i = 0; i < cameras.size(); ++i) {
    const Camera& camera = *cameras[i];
    const std::vector<OverlayDrawer*> overlays = RenderQueue::OverlaysFor(camera);
    cameraQueues_[i].Build(camera, RenderQueue::OwnPassMask(camera, overlays));
    RecordMeshes(camera, cameraQueues_[i], width, height);
    // `lists` runs on across cameras, so a pass finds its lists by first index and count: with 2
    // overlays on the first camera and 1 on the second, the second starts at list 2.
    passes_.push_back({&camera, lists, overlays.size(), false});
    for (OverlayDrawer* o : overlays) {
      // The reference is used up before the next call to NextList, which may grow the vector of
      // lists and move them.
      DrawList2D& list = damage_.NextList();
      o->DrawOverlay(camera, list);
      ++lists;
      for (const DrawCommand2D& c : list.Commands()) {
        // The test for an empty clip must stay the same as in DrawOverlay. A command counted here
        // but not there, or the reverse, would shift placedCursor_ and give later commands another
        // command's models.
        if (c.kind != DrawCommand2D::Kind::Meshes || (c.clipped && (c.clip.width <= 0 || c.clip.height <= 0)))
          continue;
        if (placedQueues_.size() <= placed) placedQueues_.emplace_back();
        placedQueues_[placed].Build(camera, c.layerMask, c.meshRoot);
        placedBounds_.resize(placed + 1);
        placedBounds_[placed] = RecordMeshes(camera, placedQueues_[placed], width, height);
        ++placed;
      }
    }
  }
  // A camera that clears nothing tests its meshes against the depth left before it.
  for (size_t i = passes_.size(); i-- > 1;)
    passes_[i - 1].laterReadsDepth =
        passes_[i].laterReadsDepth || passes_[i].camera->ClearFlags() == CameraClear::Nothing;
}

// Clears as the camera asks, then draws its meshes and after them its overlays, whose 2D shapes
// ignore depth and so lie on top. `pass` indexes passes_ and cameraQueues_ alike.
void GlRenderer::DrawCamera(size_t pass, int width, int height) {
  const CameraPass& p = passes_[pass];
  const Camera& camera = *p.camera;
  switch (camera.ClearFlags()) {
    case CameraClear::SolidColor: {
      const Color bg = camera.BackgroundColor();
      glClearColor(bg.r, bg.g, bg.b, 1);
      glDepthMask(GL_TRUE);
      InRegions(nullptr, nullptr, [] { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); });
      break;
    }
    case CameraClear::DepthOnly:
      glDepthMask(GL_TRUE);
      InRegions(nullptr, nullptr, [] { glClear(GL_DEPTH_BUFFER_BIT); });
      break;
    case CameraClear::Nothing: break;
  }
  DrawQueue(camera, cameraQueues_[pass]);
  for (size_t i = 0; i < p.listCount; ++i) {
    const DrawList2D& list = damage_.List(p.firstList + i);
    if (!list.Empty()) DrawOverlay(pass, list, width, height);
  }
}

// Draws one queue, opaque items before transparent ones. An empty queue returns before touching
// any GL state.
void GlRenderer::DrawQueue(const Camera& camera, const RenderQueue& queue) {
  if (queue.Opaque().empty() && queue.Transparent().empty()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  const Mat4 vp = camera.ViewProjection();
  for (int two = 1; two >= 0; --two) {  // the one-sided program stays bound
    // Uniform values belong to a program, so both get the camera and the lights before DrawMeshes
    // switches between them.
    const MeshUniforms& mu = mus_[two];
    glUseProgram(meshPrograms_[two]);
    glUniformMatrix4fv(mu.viewProj, 1, GL_FALSE, glm::value_ptr(vp));
    SetVec3(mu.camPos, camera.GetNode().Position());
    SetVec3(mu.lightDir, Lighting::KeyDirection());
    SetColor3(mu.lightColor, Lighting::KeyColor());
    SetColor3(mu.sky, Lighting::SkyAmbient());
    SetColor3(mu.ground, Lighting::GroundAmbient());
  }

  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  DrawMeshes(camera, queue.Opaque(), false);
  if (!queue.Transparent().empty()) {
    // Transparent surfaces are still tested against the opaque depth but do not write their own,
    // so one does not cut out another drawn after it.
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    DrawMeshes(camera, queue.Transparent(), true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glBindVertexArray(0);
}

// Draws items in the order given and remembers the state it has set, so neighbours with the same
// material or facing cost fewer GL calls. The -1 values match no real state, which makes the first
// item set its own.
void GlRenderer::DrawMeshes(const Camera&, const std::vector<RenderItem>& items, bool transparent) {
  const Material* bound = nullptr;
  uint64_t boundVersion = 0;
  int cull = 1, front = -1;  // DrawQueue left the one-sided program bound
  glEnable(GL_CULL_FACE);
  int blend = -1;
  for (const RenderItem& item : items) {
    // The cursor moves before any `continue`, because RecordMeshes stored a rectangle for items
    // that end up not drawn as well.
    const PixelRect& bounds = damage_.MeshRect(meshCursor_++);
    const MeshRenderer& r = *item.renderer;
    // Runs before the test against the parts, so a mesh in the queue counts as used even when
    // nothing of it needs redrawing, and SweepMeshes leaves it alone.
    const GpuMesh* g = Upload(r.SharedMesh());
    if (!g) continue;
    if (partial_) {
      bool seen = false;
      for (const PixelRect& part : damage_.Rects()) seen = seen || FrameDamage::Overlap(part, bounds);
      if (!seen) continue;  // nothing of it is redrawn
    }
    const Material& m = *r.GetMaterial();
    const int wantCull = m.DoubleSided() ? 0 : 1;
    if (wantCull != cull) {
      (wantCull ? glEnable : glDisable)(GL_CULL_FACE);
      glUseProgram(meshPrograms_[wantCull ? 0 : 1]);
      cull = wantCull;
      bound = nullptr;  // the other program has its own material uniforms
    }
    const MeshUniforms& mu = mus_[wantCull ? 0 : 1];
    // The version is compared besides the address, since a material can be edited and stay the
    // same object.
    if (&m != bound || m.Version() != boundVersion) {
      const Color c = m.BaseColor();
      glUniform4f(mu.tint, c.r, c.g, c.b, c.a);
      glUniform4f(mu.params, m.VertexColors() ? 1.f : 0.f, m.Greyed() ? 1.f : 0.f, m.Lit() ? 1.f : 0.f, m.Specular());
      glUniform1f(mu.shininess, m.Shininess());
      bound = &m;
      boundVersion = m.Version();
    }
    if (transparent && blend != static_cast<int>(m.Blend())) {
      blend = static_cast<int>(m.Blend());
      // Additive adds the source colour times its alpha and leaves the target's alpha as it was.
      // Ordinary blending keeps an opaque target opaque: source alpha 0.5 over 1 gives 0.5 + 1 *
      // (1 - 0.5) = 1.
      if (m.Blend() == BlendMode::Additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    const Mat4& model = r.GetNode().LocalToWorld();
    // A mirroring scale turns the winding round; keep the outside facing out.
    const Mat3 linear(model);
    // A scale of (-1, 1, 1) has determinant -1 and needs clockwise fronts; (-1, -1, 1) has
    // determinant 1, as two mirrorings cancel out.
    const int wantFront = glm::determinant(linear) < 0 ? 1 : 0;
    if (wantFront != front) {
      glFrontFace(wantFront ? GL_CW : GL_CCW);
      front = wantFront;
    }
    // The inverse transpose keeps normals at right angles to a surface scaled unevenly: scaling x
    // by 2 scales the normal's x by 0.5. The shader brings the length back to 1.
    const Mat3 normalMat = glm::transpose(glm::inverse(linear));
    glUniformMatrix4fv(mu.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(mu.normalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
    glBindVertexArray(g->vao);
    InRegions(meshClip_, &bounds, [&] {
      // The range 0 to vertexCount - 1 is a promise to the driver, which Upload backs by refusing
      // meshes with larger indices. The null pointer means the start of the element buffer held by
      // the vertex array.
      glDrawRangeElements(GL_TRIANGLES, 0, g->vertexCount - 1, static_cast<GLsizei>(g->indexCount), g->indexType,
                          nullptr);
      // Counted inside the lambda, so a mesh drawn in two parts adds two calls and twice its
      // triangles.
      ++drawCalls_;
      triangles_ += static_cast<int64_t>(g->indexCount / 3);
    });
  }
  glFrontFace(GL_CCW);
}

namespace {

// What the GPU keeps of a vertex: 20 bytes instead of 40 (normal as signed 10:10:10,
// colour as 8-bit channels), the same for WebGL2 and phones.
struct PackedVertex {
  float position[3];
  uint32_t normal;
  uint8_t color[4];
};
// The stride and the number of bytes sent per vertex come from sizeof, so padding would change
// what is uploaded: 12 + 4 + 4 bytes leave no room for it.
static_assert(sizeof(PackedVertex) == 20);

// Puts x in the lowest ten bits, then y and z, as GL_INT_2_10_10_10_REV lays them out. 1 becomes
// 511, and -1 becomes -511, whose low ten bits are 513. The two top bits stay 0.
uint32_t PackNormal(Vec3 n) {
  auto q = [](float v) { return static_cast<uint32_t>(static_cast<int>(std::lround(std::clamp(v, -1.f, 1.f) * 511.f)) & 0x3ff); };
  return q(n.x) | q(n.y) << 10 | q(n.z) << 20;
}

uint8_t Channel(float c) { return static_cast<uint8_t>(std::lround(std::clamp(c, 0.f, 1.f) * 255.f)); }

}  // namespace

// Returns the GPU copy of a mesh, sending it first if it is new or changed, or null when there is
// nothing to draw: no indices, or one out of range. `mesh` must not be null, as it is dereferenced
// at once.
const GlRenderer::GpuMesh* GlRenderer::Upload(const std::shared_ptr<Mesh>& mesh) {
  const Mesh& m = *mesh;
  // Makes an empty entry the first time. The key is an address, which a later mesh may get again,
  // so the entry's owner is checked before its contents count as current.
  GpuMesh& g = meshes_[&m];
  g.frameUsed = frames_;
  // Same mesh object (same owner, not a new one at a recycled address) and version:
  // nothing to send.
  const bool sameOwner = !g.owner.owner_before(mesh) && !mesh.owner_before(g.owner) && !g.owner.expired();
  const auto count = static_cast<uint32_t>(m.vertices.size());
  // The sizes are compared too, so an edit that adds or removes vertices or indices is noticed
  // even under an unchanged version.
  if (sameOwner && g.version == m.version && g.vertexCount == count && g.sourceIndexCount == m.indices.size())
    return g.indexCount > 0 ? &g : nullptr;
  g.owner = mesh;
  g.version = m.version;
  g.vertexCount = count;
  g.sourceIndexCount = m.indices.size();
  // Stays 0 until the upload is done. With the version already stored, a mesh refused below then
  // returns null from the test above on later frames, without another scan of its indices or
  // another message.
  g.indexCount = 0;

  // Indices past the vertices would read outside the buffer; such a mesh is not drawn
  // (and said once per version).
  for (uint32_t i : m.indices)
    if (i >= count) {
      Log::Error("mesh with {} vertices has index {}; not drawn", count, i);
      return nullptr;
    }

  packed_.resize(count * sizeof(PackedVertex));
  auto* pv = reinterpret_cast<PackedVertex*>(packed_.data());
  for (uint32_t i = 0; i < count; ++i) {
    const Vertex& v = m.vertices[i];
    pv[i] = {{v.position.x, v.position.y, v.position.z},
             PackNormal(v.normal),
             {Channel(v.color.r), Channel(v.color.g), Channel(v.color.b), Channel(v.color.a)}};
  }
  const bool shortIndices = count <= 65536;
  const void* indexData = m.indices.data();
  size_t indexBytes = m.indices.size() * sizeof(uint32_t);
  if (shortIndices) {
    // Narrowing loses nothing: the loop above has checked that the indices lie below count, which
    // is at most 65536 here.
    shortIndices_.assign(m.indices.begin(), m.indices.end());
    indexData = shortIndices_.data();
    indexBytes = shortIndices_.size() * sizeof(uint16_t);
  }

  // A new mesh at a recycled address finds the old entry with its buffers, so it refills those
  // instead of making new ones.
  const bool fresh = g.vao == 0;
  if (fresh) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  // A mesh edited after its first upload is likely edited every frame (particles).
  const GLenum usage = fresh || !sameOwner ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW;
  // Must precede the element buffer binding, which is stored in whichever vertex array is bound;
  // otherwise it would change another mesh's array.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed_.size()), packed_.data(), usage);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), indexData, usage);
  // The vertex array remembers these pointers by buffer name, and glBufferData replaces the
  // contents under the same name, so setting them once is enough.
  if (fresh) {
    constexpr GLsizei stride = sizeof(PackedVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, position)));
    glEnableVertexAttribArray(1);
    // GL requires four components with this packed type; the shader declares a vec3 and reads the
    // first three.
    glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, color)));
  }
  g.indexType = shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  g.indexCount = m.indices.size();
  ++uploads_;
  return g.indexCount > 0 ? &g : nullptr;
}

void GlRenderer::SweepMeshes() {
  // Buffers of meshes that are gone, or that no one drew for a while.
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    GpuMesh& g = it->second;
    // A mesh last drawn at frame count 100 is kept by the sweep at 600 and dropped at 720, where
    // the difference is 620. Should it be drawn again later, Upload finds no entry and sends it
    // anew.
    if (g.owner.expired() || frames_ - g.frameUsed > 600) {
      glDeleteVertexArrays(1, &g.vao);
      glDeleteBuffers(1, &g.vbo);
      glDeleteBuffers(1, &g.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

// Copies, for each triangle command and each changed part, the triangles that may touch that part
// into partVertices_. A triangle reaching two parts is copied twice. The order within a command is
// kept, since blending depends on it.
void GlRenderer::CullToParts(const DrawList2D& list) {
  const std::vector<PixelRect>& rects = damage_.Rects();
  const size_t parts = rects.size();
  partVertices_.clear();
  // Indexed by command * parts + part: with 2 parts, command 3 and part 1 use slot 7. Slots of
  // mesh commands keep the count 0.
  partRanges_.assign(list.Commands().size() * parts, {0, 0});
  partScratch_.resize(parts);
  const auto& v = list.Vertices();
  const auto& in = list.Indices();
  for (size_t k = 0; k < list.Commands().size(); ++k) {
    const DrawCommand2D& c = list.Commands()[k];
    if (c.kind != DrawCommand2D::Kind::Triangles) continue;
    for (auto& s : partScratch_) s.clear();
    // The bound takes whole triangles, so one or two indices left over at the end are ignored.
    for (uint32_t t = c.firstIndex; t + 2 < c.firstIndex + c.indexCount; t += 3) {
      const Vec2 a = v[in[t]].position, b = v[in[t + 1]].position, d = v[in[t + 2]].position;
      const float x0 = std::min({a.x, b.x, d.x}), x1 = std::max({a.x, b.x, d.x});
      const float y0 = std::min({a.y, b.y, d.y}), y1 = std::max({a.y, b.y, d.y});
      for (size_t p = 0; p < parts; ++p) {
        const PixelRect& r = rects[p];
        // Compares the triangle's box, widened by a pixel, so it may let through a triangle that
        // misses the part; the scissor cuts that one away.
        if (x1 < r.x - 1 || x0 > r.x + r.width + 1 || y1 < r.y - 1 || y0 > r.y + r.height + 1) continue;
        partScratch_[p].push_back(t);
      }
    }
    for (size_t p = 0; p < parts; ++p) {
      // Stored before the copying, while the size of partVertices_ is still the first vertex of
      // this range. The count is in vertices, so 4 triangles give 12.
      partRanges_[k * parts + p] = {static_cast<uint32_t>(partVertices_.size()),
                                    static_cast<uint32_t>(partScratch_[p].size() * 3)};
      for (uint32_t t : partScratch_[p])
        partVertices_.insert(partVertices_.end(), {v[in[t]], v[in[t + 1]], v[in[t + 2]]});
    }
  }
}

// Replays one 2D list in command order, with 3D models drawn in between where the list places
// them. The vertices are sent once up front and stay in uiVbo_ while such models are drawn.
void GlRenderer::DrawOverlay(size_t pass, const DrawList2D& list, int width, int height) {
  const Camera& camera = *passes_[pass].camera;
  // Sets the full 2D state. It is needed again after placed models, because DrawQueue leaves
  // another program, depth testing and its own culling behind and unbinds the vertex array.
  auto begin2D = [&] {
    glUseProgram(uiProgram_);
    glUniform2f(uu_.screen, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(uu_.tex, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBindVertexArray(uiVao_);
  };
  begin2D();
  // The VAO holds the element buffer binding; data is re-specified each time (orphaned).
  // Drawn in parts, each part's draw call gets its own copy of only the triangles that
  // reach into it: a software rasteriser transforms every vertex between the lowest and
  // the highest index a call uses, which for a few scattered triangles is the whole list.
  if (partial_) CullToParts(list);
  const std::vector<Vertex2D>& vertices = partial_ ? partVertices_ : list.Vertices();
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex2D)), vertices.data(),
               GL_STREAM_DRAW);
  // A partial frame draws its copied vertices with glDrawArrays, which uses no indices.
  if (!partial_)
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Indices().size() * sizeof(uint32_t)),
                 list.Indices().data(), GL_STREAM_DRAW);

  // Start values that mean nothing is set yet, so the first triangle command sets its texture and
  // blending.
  TextureHandle boundTex = ~0u;
  int boundBlend = -1;
  const size_t parts = damage_.Rects().size();
  for (size_t k = 0; k < list.Commands().size(); ++k) {
    const DrawCommand2D& c = list.Commands()[k];
    if (c.kind == DrawCommand2D::Kind::Meshes) {
      if (c.clipped && (c.clip.width <= 0 || c.clip.height <= 0)) continue;
      const size_t placed = placedCursor_++;
      const PixelRect& reach = placedBounds_[placed];
      if (reach.width <= 0 || reach.height <= 0) {
        // The rectangles recorded for these models must be passed over too, or the next mesh drawn
        // would be tested against one of theirs.
        meshCursor_ += placedQueues_[placed].Opaque().size() + placedQueues_[placed].Transparent().size();
        continue;  // nothing of these models is on screen
      }
      // Depth is cleared where these models can land: later 2D ignores depth, and every
      // later camera clears its own (else the whole screen's is cleared, as a camera would).
      glDepthMask(GL_TRUE);
      const PixelRect* depthReach = passes_[pass].laterReadsDepth ? nullptr : &reach;
      InRegions(depthReach, depthReach, [] { glClear(GL_DEPTH_BUFFER_BIT); });
      // Points into the list's command, so it holds for this one queue and is cleared right after;
      // left set, it would clip a later camera's meshes.
      meshClip_ = c.clipped ? &c.clip : nullptr;
      DrawQueue(camera, placedQueues_[placed]);
      meshClip_ = nullptr;
      begin2D();
      // The models changed the blend function, so what was remembered no longer holds and the next
      // command sets texture and blending again.
      boundTex = ~0u;
      boundBlend = -1;
      continue;
    }
    if (c.indexCount == 0) continue;
    if (c.clipped && (c.clip.width <= 0 || c.clip.height <= 0)) continue;
    if (c.texture != boundTex) {
      auto it = textures_.find(c.texture);
      const bool known = it != textures_.end();
      // A handle missing from textures_, perhaps already destroyed, draws with the white texture,
      // and thus in its vertex colours, instead of failing.
      glBindTexture(GL_TEXTURE_2D, known ? it->second.id : whiteTexture_);
      glUniform1f(uu_.alphaTex, known && it->second.format == TextureFormat::R8 ? 1.f : 0.f);
      boundTex = c.texture;
    }
    if (static_cast<int>(c.blend) != boundBlend) {
      if (c.blend == Blend2D::Additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      boundBlend = static_cast<int>(c.blend);
    }
    if (!partial_) {
      InRegions(c.clipped ? &c.clip : nullptr, nullptr, [&] {
        // The last argument is a byte offset into the element buffer, not an index: a first index
        // of 6 lies at byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint32_t)));
        ++drawCalls_;
      });
      continue;
    }
    for (size_t part = 0; part < parts; ++part) {
      // Named copies, not a structured binding: the browser build's compiler cannot capture
      // one in the lambda below.
      const uint32_t first = partRanges_[k * parts + part].first, count = partRanges_[k * parts + part].second;
      // No triangle of this command reaches the part, so it needs no scissor change and no draw
      // call.
      if (count == 0) continue;
      InRegionOf(damage_.Rects()[part], c.clipped ? &c.clip : nullptr, [&] {
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
        ++drawCalls_;
      });
    }
  }
  Scissor(false);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

// Returns kNoTexture for a size GL would refuse. Null `pixels` gives a texture of zeros; otherwise
// the rows must follow each other without gaps.
TextureHandle GlRenderer::CreateTexture(int width, int height, TextureFormat format, const void* pixels,
                                        bool smooth) {
  // Kept if the query leaves it untouched; ES 3.0 promises at least this size.
  GLint maxSize = 2048;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
    Log::Error("texture size {}x{} is out of range (at most {})", width, height, maxSize);
    return kNoTexture;
  }
  GpuTexture t;
  t.width = width;
  t.height = height;
  t.format = format;
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  // By default GL expects rows to start at multiples of 4 bytes: an R8 texture 5 wide would be
  // read with 8 bytes per row and come out slanted.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  std::vector<uint8_t> zeros;
  // Given null, glTexImage2D would leave the contents undefined. `zeros` is declared outside this
  // block because the upload below still reads it.
  if (!pixels) {
    zeros.assign(static_cast<size_t>(width) * height * BytesPerTexel(format), 0);
    pixels = zeros.data();
  }
  glTexImage2D(GL_TEXTURE_2D, 0, GlInternal(format), width, height, 0, GlFormat(format), GL_UNSIGNED_BYTE, pixels);
  // There are no mipmaps, so the minifying filter has to be one of these two; with GL's default
  // the texture would count as incomplete.
  const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Handles count up and are not given out again after DestroyTexture, so a list that moves to a
  // new texture differs in its draw call and is redrawn without a call to Invalidate.
  const TextureHandle h = nextTexture_++;
  textures_[h] = t;
  Redraw::Request();
  return h;
}

// Replaces a rectangle of texels, given in the texture's own format and without gaps between rows.
// A rectangle that reaches outside is refused as a whole, not clipped, and leaves the texture
// unchanged.
bool GlRenderer::UpdateTexture(TextureHandle texture, int x, int y, int width, int height, const void* pixels) {
  auto it = textures_.find(texture);
  if (it == textures_.end() || !pixels) return false;
  const GpuTexture& t = it->second;
  if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > t.width || y + height > t.height) return false;
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GlFormat(t.format), GL_UNSIGNED_BYTE, pixels);
  damage_.Invalidate();  // wherever the texture shows, its pixels are new
  Redraw::Request();
  return true;
}

// Does nothing for an unknown handle. The kept frame is invalidated because a list that still
// names the handle compares as equal, though it now draws with the white texture.
void GlRenderer::DestroyTexture(TextureHandle texture) {
  auto it = textures_.find(texture);
  if (it == textures_.end()) return;
  glDeleteTextures(1, &it->second.id);
  textures_.erase(it);
  damage_.Invalidate();
  Redraw::Request();
}

// Reads the framebuffer bound at the time, tightly packed at 4 bytes per pixel, with the bottom
// row first. Replaces the frame kept before.
void GlRenderer::ReadBack(int width, int height) {
  lastFrame_.resize(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, lastFrame_.data());
  lastFrameWidth_ = width;
  lastFrameHeight_ = height;
}

// Returns the pixel with red in the top byte, so (255, 128, 0, 255) reads as 0xFF8000FF. Row 0 is
// the bottom one. Outside the kept frame, or without one, the result is 0, which a fully
// transparent black pixel would give too.
uint32_t GlRenderer::KeptPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= lastFrameWidth_ || y >= lastFrameHeight_ || lastFrame_.empty()) return 0;
  // In a frame 100 wide, the pixel at (5, 2) starts at byte (2 * 100 + 5) * 4 = 820.
  const uint8_t* p = &lastFrame_[(static_cast<size_t>(y) * lastFrameWidth_ + x) * 4];
  return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// Writes the frame ReadBack kept, not what the window shows now, so frames must be kept before one
// can be saved. On failure `why` tells the reason.
bool GlRenderer::SaveScreenshot(const std::string& path, std::string& why) {
  if (lastFrame_.empty()) {
    why = frames_ == 0 ? "no frame was drawn" : "frames are not kept (SetKeepLastFrame)";
    return false;
  }
  // GL rows run bottom-up; PNG rows top-down. The window is opaque whatever alpha says.
  const size_t row = static_cast<size_t>(lastFrameWidth_) * 4;
  std::vector<uint8_t> flipped(lastFrame_.size());
  // Of 3 rows, row 0 of the image comes from row 2 of the kept frame, row 1 stays and row 2 comes
  // from row 0.
  for (int y = 0; y < lastFrameHeight_; ++y)
    std::memcpy(&flipped[y * row], &lastFrame_[(lastFrameHeight_ - 1 - y) * row], row);
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  // Cleared first so that an error left by some earlier call is not reported as the cause of a
  // failed write.
  errno = 0;
  if (!stbi_write_png(path.c_str(), lastFrameWidth_, lastFrameHeight_, 4, flipped.data(), static_cast<int>(row))) {
    why = errno ? std::string("cannot write the file: ") + std::strerror(errno) : "cannot write the file";
    return false;
  }
  Log::Info("screenshot written to {} ({}x{})", path, lastFrameWidth_, lastFrameHeight_);
  return true;
}

}  // namespace ff

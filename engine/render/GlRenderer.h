#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Math.h"
#include "render/DrawList2D.h"
#include "render/FrameDamage.h"
#include "render/RenderQueue.h"
#include "render/Renderer.h"

namespace ff {

class Camera;
struct Mesh;

// The OpenGL ES 3.0 renderer (GLSL ES 3.00, nothing desktop-only, so the same code runs
// on phones and WebGL2). Needs a current context when created and for every call.
class GlRenderer : public Renderer {
 public:
  GlRenderer();
  ~GlRenderer() override;

  // Compiles the shaders and makes the shared buffers; false with `error` set.
  bool Init(std::string& error);

  void Render(SceneManager& scenes, int width, int height) override;
  using Renderer::SaveScreenshot;
  bool SaveScreenshot(const std::string& path, std::string& why) override;
  int FramesRendered() const override { return frames_; }
  bool LastFrameDrawn() const override { return lastDrawn_; }
  int DrawCalls() const override { return drawCalls_; }

  TextureHandle CreateTexture(int width, int height, TextureFormat format, const void* pixels,
                              bool smooth = true) override;
  bool UpdateTexture(TextureHandle texture, int x, int y, int width, int height, const void* pixels) override;
  void DestroyTexture(TextureHandle texture) override;

  // Multisample anti-aliasing: 0 or 1 draws straight into the window; more draws into a
  // multisampled target resolved into the window (clamped to what the GPU offers).
  // Init picks 4 on GPUs and 0 on software rasterisers, whose fill rate it would halve.
  void SetSamples(int samples);
  int Samples() const { return samples_; }
  // Reads every drawn frame back so SaveScreenshot can write it after the last swap.
  void SetKeepLastFrame(bool keep) { keepLastFrame_ = keep; }
  // A pixel of the last kept frame (origin bottom-left), RGBA; zeros when none is kept.
  uint32_t KeptPixel(int x, int y) const;
  // Off: every frame is drawn, and drawn whole, even when nothing changed (benchmarks).
  void SetSkipStillFrames(bool skip);
  // The target keeps its pixels from one frame to the next (an offscreen surface, a
  // window whose swap preserves the back buffer): a frame then redraws only the parts
  // that changed. A multisampled target always keeps them.
  void SetPreservesFrames(bool preserves);
  bool PreservesFrames() const { return preserves_; }
  // Pixels the last drawn frame redrew (the whole screen unless only parts changed).
  int64_t RedrawnPixels() const { return redrawnPixels_; }
  // Frames drawn and frames skipped as still since start.
  int FramesSkipped() const { return skipped_; }
  // Mesh triangles in the last drawn frame.
  int64_t Triangles() const { return triangles_; }
  // Meshes uploaded to the GPU (a new mesh or a new version of one) since start.
  int MeshUploads() const { return uploads_; }

 private:
  struct GpuMesh {
    std::weak_ptr<Mesh> owner;
    uint64_t version = 0;
    size_t sourceIndexCount = 0, indexCount = 0;  // indexCount 0: nothing to draw
    unsigned vertexCount = 0;
    unsigned indexType = 0;
    unsigned vao = 0, vbo = 0, ibo = 0;
    int frameUsed = 0;
  };
  struct GpuTexture {
    unsigned id = 0;
    int width = 0, height = 0;
    TextureFormat format = TextureFormat::RGBA8;
  };

  // One camera's share of a frame, gathered before anything is drawn.
  struct CameraPass {
    const Camera* camera;
    size_t firstList, listCount;  // the overlays' lists in damage_
    bool laterReadsDepth;         // a later camera draws over the depth left by this one
  };

  // Builds every camera's queues and overlay lists into damage_'s record of the frame.
  void Gather(int width, int height);
  // Notes each mesh's key and screen rectangle; returns the rectangles' union.
  PixelRect RecordMeshes(const Camera& camera, const RenderQueue& queue, int width, int height);
  void DrawCamera(size_t pass, int width, int height);
  // What decides the picture, the place of the game's screen on the surface included.
  uint64_t Signature(int width, int height) const;
  // The backdrop on the surface around the game's screen.
  void ClearBesideView(int width, int height);
  void DrawQueue(const Camera& camera, const RenderQueue& queue);
  // Runs `draw` with the scissor on each part of the screen this frame redraws (all of
  // it on a whole frame), cut to `clip` when given; parts that miss `bounds` are passed over.
  template <class Draw>
  void InRegions(const PixelRect* clip, const PixelRect* bounds, Draw&& draw);
  template <class Draw>
  void InRegionOf(const PixelRect& part, const PixelRect* clip, Draw&& draw);
  void Scissor(bool on);
  // The list's indices regrouped for a frame drawn in parts: for each draw call and each
  // part, the triangles that reach into that part (ranges in partRanges_).
  void CullToParts(const DrawList2D& list);
  void DrawMeshes(const Camera& camera, const std::vector<RenderItem>& items, bool transparent);
  void DrawOverlay(size_t pass, const DrawList2D& list, int width, int height);
  const GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh);
  void SweepMeshes();
  void ReadBack(int width, int height);
  // Binds the multisampled target at this size (made or remade as needed); false when
  // frames go straight to the window.
  bool BindTarget(int width, int height);
  void FreeTarget();

  bool ready_ = false;
  // Mesh programs: [0] one-sided, [1] two-sided.
  unsigned meshPrograms_[2] = {0, 0}, uiProgram_ = 0;
  struct MeshUniforms {
    int viewProj, model, normalMat, tint, params, shininess, lightDir, lightColor, sky, ground, camPos;
  } mus_[2]{};
  struct {
    int screen, tex, alphaTex;
  } uu_{};
  unsigned uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
  unsigned whiteTexture_ = 0;
  int samples_ = 0;
  unsigned msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
  int msWidth_ = 0, msHeight_ = 0, msSamples_ = 0;

  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<TextureHandle, GpuTexture> textures_;
  TextureHandle nextTexture_ = 1;

  ScreenRect view_;  // where this frame's cameras draw; the damage counts in its pixels
  FrameDamage damage_;
  std::vector<CameraPass> passes_;
  std::vector<RenderQueue> cameraQueues_;  // one per pass
  std::vector<RenderQueue> placedQueues_;  // one per mesh command of the lists, in order
  std::vector<PixelRect> placedBounds_;    // where each of them can land
  size_t placedCursor_ = 0, meshCursor_ = 0;
  const PixelRect* meshClip_ = nullptr;  // the 2D clip of the meshes being drawn
  bool preserves_ = false;
  bool partial_ = false;  // this frame redraws only damage_.Rects()
  bool scissorOn_ = false;
  std::vector<Vertex2D> partVertices_;
  std::vector<std::pair<uint32_t, uint32_t>> partRanges_;  // first and count, per call and part
  std::vector<std::vector<uint32_t>> partScratch_;
  int64_t redrawnPixels_ = 0;
  uint64_t lastSignature_ = 0;
  bool drawnOnce_ = false;
  bool skipStill_ = true;
  bool lastDrawn_ = false;
  bool keepLastFrame_ = false;
  std::vector<uint8_t> lastFrame_;
  std::vector<uint8_t> packed_;  // upload scratch
  std::vector<uint16_t> shortIndices_;
  int lastFrameWidth_ = 0, lastFrameHeight_ = 0;
  int frames_ = 0, skipped_ = 0, uploads_ = 0, drawCalls_ = 0;
  int64_t triangles_ = 0;
};

}  // namespace ff

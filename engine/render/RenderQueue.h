#pragma once
#include <cstdint>
#include <vector>

namespace ff {

class Camera;
class MeshRenderer;
class Node;
class OverlayDrawer;

struct RenderItem {
  MeshRenderer* renderer;
  float viewDepth;  // distance along the camera's view direction
};

// What one camera draws, in order: the opaque renderers front to back (cheap depth
// rejection), then the transparent ones by sorting order and back to front. Kept apart
// from GL so the selection and the order are tested headless.
class RenderQueue {
 public:
  // The drawable renderers on a layer in `layerMask` (the camera's culling mask for
  // its own pass, an overlay's mask for meshes placed inside the 2D). With `within`,
  // only those in that subtree; without, none in a subtree an overlay places itself.
  void Build(const Camera& camera, uint32_t layerMask, const Node* within = nullptr);
  const std::vector<RenderItem>& Opaque() const { return opaque_; }
  const std::vector<RenderItem>& Transparent() const { return transparent_; }

  // The visible overlays on the camera's layers, lowest sort order first.
  static std::vector<OverlayDrawer*> OverlaysFor(const Camera& camera);

  // The layers a camera draws in its own mesh pass: its culling mask less the layers
  // its overlays place inside their 2D.
  static uint32_t OwnPassMask(const Camera& camera, const std::vector<OverlayDrawer*>& overlays);

  // A fingerprint of everything that decides the picture: cameras, drawn renderers
  // (transform, layer, mesh and material versions), overlays, the redraw counter and
  // the screen size. Equal fingerprints on consecutive frames mean the frame can be skipped.
  static uint64_t Signature(int width, int height);
  // What changes every pixel a camera draws: the cameras' views and settings, the lights
  // and the screen size (partial redraws compare it between frames).
  static uint64_t FrameKey(int width, int height);
  // What decides a renderer's pixels besides the camera: its place, mesh and material.
  static uint64_t MeshKey(const MeshRenderer& renderer);

 private:
  std::vector<RenderItem> opaque_;
  std::vector<RenderItem> transparent_;
};

}  // namespace ff

#pragma once
#include <cstdint>
#include <vector>

namespace ff {

class Camera;
class Node;
class DrawList2D;

// Something 2D that cameras draw over their meshes: the UI canvas implements it. A
// drawer is registered for as long as it exists. Each camera whose culling mask holds
// OverlayLayer() asks it for its draw list after the camera's own meshes; several
// overlays on one camera draw in OverlaySortOrder(), lowest first.
class OverlayDrawer {
 public:
  OverlayDrawer();
  virtual ~OverlayDrawer();
  OverlayDrawer(const OverlayDrawer&) = delete;
  OverlayDrawer& operator=(const OverlayDrawer&) = delete;

  virtual int OverlayLayer() const = 0;
  virtual int OverlaySortOrder() const { return 0; }
  virtual bool OverlayVisible() const { return true; }
  // Layers whose meshes this overlay places itself (DrawList2D::AddMeshes): a camera
  // drawing the overlay leaves them out of its own mesh pass.
  virtual uint32_t OverlayMeshLayers() const { return 0; }
  // A subtree whose meshes only this overlay draws, each where its 2D places it
  // (DrawList2D::AddMeshes with a root); no camera's own pass draws them.
  virtual const Node* OverlayMeshRoot() const { return nullptr; }
  // Appends this frame's triangles in the camera's pixels, origin bottom-left.
  virtual void DrawOverlay(const Camera& camera, DrawList2D& out) = 0;
  // Changes whenever DrawOverlay would draw something different; a still screen whose
  // overlays keep their versions is not redrawn.
  virtual uint64_t OverlayVersion() const = 0;

  static const std::vector<OverlayDrawer*>& All();
};

}  // namespace ff

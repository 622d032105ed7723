#pragma once
#include <vector>

#include "core/Math.h"
#include "input/EventSystem.h"
#include "render/OverlayDrawer.h"
#include "scene/Component.h"
#include "ui/UiDrawList.h"

namespace ff {

class Camera;
class UiPainter;

// The root of a UI: laid out at a design size (1080 x 1920) and scaled to the screen.
// With `MatchWidthOrHeight` 0 the design width fills the screen's width and taller
// screens get more height (the game's portrait layout); 1 matches height; in between
// blends the two logarithmically. The canvas's node maps canvas units to screen pixels,
// so a UI element's world position is its place on screen in pixels (origin
// bottom-left). Drawing order is the hierarchy's: later siblings on top.
//
// The canvas is drawn, after its meshes, by every camera whose culling mask holds the
// canvas node's layer (5), or only by `WorldCamera` when one is set; the game's 3D
// cameras leave layer 5 out. 3D models under the canvas are drawn only where a
// UiMeshes element above them in the hierarchy places them, whatever their layer.
class Canvas : public Component, public IRaycaster, public OverlayDrawer {
 public:
  static constexpr Vec2 kDesignSize{1080, 1920};
  static constexpr int kUiLayer = 5;

  Vec2 ReferenceResolution() const { return reference_; }
  void SetReferenceResolution(Vec2 r) { reference_ = r; }
  float MatchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float m) { match_ = m; }
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int o) { sortingOrder_ = o; }
  // The camera after whose pass this canvas is drawn (null: over everything).
  Camera* WorldCamera() const { return camera_.Get(); }
  void SetWorldCamera(Camera* c);
  // Makes `camera` the canvas's camera and keeps it fitted to the screen: orthographic
  // over the screen in pixels (so 3D models placed in the UI show where their UI parent
  // is), drawing layer 5 only and clearing depth only.
  void UseUiCamera(Camera& camera);

  // Canvas units to pixels.
  float ScaleFactor() const;
  // The canvas's size in canvas units (design width by screen-proportioned height).
  Vec2 Size() const;

  // Fits the root to the current screen and brings every element's layout up to date.
  void FitToScreen();
  void Layout();
  // Appends the whole canvas, in drawing order.
  void Build(UiDrawList& out);

  // IRaycaster: graphics marked as raycast targets under the point, topmost first.
  void Raycast(Vec2 screen, std::vector<Node*>& hits) override;
  int RaycastOrder() const override { return sortingOrder_; }

  // OverlayDrawer: the renderer's side.
  int OverlayLayer() const override;
  int OverlaySortOrder() const override { return sortingOrder_; }
  bool OverlayVisible() const override { return IsActiveAndEnabled(); }
  void DrawOverlay(const Camera& camera, DrawList2D& out) override;
  // Models placed under the canvas are drawn only by the UiMeshes elements above them.
  const Node* OverlayMeshRoot() const override { return NodePtr(); }
  uint64_t OverlayVersion() const override;

  // Every enabled canvas, in creation order.
  static const std::vector<Canvas*>& All();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Vec2 reference_ = kDesignSize;
  float match_ = 0;
  int sortingOrder_ = 0;
  // The frame's drawing, made once and shared by the version check and the draw.
  const UiDrawList& FrameList() const;
  mutable UiDrawList cached_;
  mutable int64_t cachedFrame_ = -1;
  mutable uint64_t cachedHash_ = 0;
  Weak<Camera> camera_;
  bool driveCamera_ = false;
};

}  // namespace ff

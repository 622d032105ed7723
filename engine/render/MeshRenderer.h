#pragma once
#include <memory>
#include <vector>

#include "core/Math.h"
#include "render/Material.h"
#include "render/Mesh.h"
#include "scene/Component.h"

namespace ff {

// Draws a mesh with a material at its node's world transform. It is drawn by every
// camera whose culling mask holds its node's layer, while it is enabled and its node is
// active in the hierarchy.
class MeshRenderer : public Component {
 public:
  MeshRenderer();
  explicit MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material = nullptr);
  ~MeshRenderer() override;

  Mesh* GetMesh() const { return mesh_.get(); }
  const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
  // Owned or shared with other renderers; edit it and bump its version to redraw.
  void SetMesh(std::shared_ptr<Mesh> mesh);
  // Borrowed: the caller keeps `mesh` alive for as long as this renderer uses it.
  void SetBorrowedMesh(Mesh* mesh);

  // Never null: the default material stands in when none is set.
  Material* GetMaterial() const { return material_ ? material_.get() : Material::Default().get(); }
  const std::shared_ptr<Material>& SharedMaterial() const { return material_ ? material_ : Material::Default(); }
  void SetMaterial(std::shared_ptr<Material> material);

  // Among transparent meshes, lower orders are drawn first (under higher ones); the
  // distance to the camera decides within one order.
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order);

  // Centre of the mesh's bounding box in world space (the node's position when empty).
  Vec3 WorldBoundsCenter() const;
  // The mesh's bounding box in its own space (both zero when empty).
  void LocalBounds(Vec3& lo, Vec3& hi) const;
  // Whether the renderer is drawn at all: enabled, active, with triangles to draw.
  bool Drawable() const;

  // Every live renderer, in creation order.
  static const std::vector<MeshRenderer*>& All();

 private:
  Vec3 LocalBoundsCenter() const;

  std::shared_ptr<Mesh> mesh_;
  std::shared_ptr<Material> material_;
  int sortingOrder_ = 0;
  mutable const Mesh* boundsMesh_ = nullptr;
  mutable uint64_t boundsVersion_ = 0;
  mutable size_t boundsVertexCount_ = 0;
  mutable Vec3 boundsLo_{0}, boundsHi_{0};
};

}  // namespace ff

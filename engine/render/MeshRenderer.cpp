/*
 * Keeps a registry of live mesh renderers and the mesh, material and bounds each one holds.
 * Constructors append to the registry and the destructor removes the entry, so its raw pointers
 * stay valid without owning anything. Setters request a redraw, and bounds are worked out only
 * when asked for.
 */
#include "render/MeshRenderer.h"

#include <algorithm>

#include "render/Redraw.h"
#include "scene/Node.h"

namespace ff {
namespace {
// Being a local static, the list is built on first use, so a renderer created during static
// initialisation finds it ready.
std::vector<MeshRenderer*>& Registry() {
  static std::vector<MeshRenderer*> all;
  return all;
}
}  // namespace

MeshRenderer::MeshRenderer() { Registry().push_back(this); }

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
    : mesh_(std::move(mesh)), material_(std::move(material)) {
  Registry().push_back(this);
}

MeshRenderer::~MeshRenderer() {
  std::erase(Registry(), this);
  Redraw::Request();
}

const std::vector<MeshRenderer*>& MeshRenderer::All() { return Registry(); }

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = std::move(mesh);
  Redraw::Request();
}

void MeshRenderer::SetBorrowedMesh(Mesh* mesh) {
  // A non-owning handle: the renderer's GPU cache still sees the handle expire when the
  // last renderer lets go, so a later mesh at the same address is uploaded afresh.
  SetMesh(mesh ? std::shared_ptr<Mesh>(mesh, [](Mesh*) {}) : nullptr);
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> material) {
  material_ = std::move(material);
  Redraw::Request();
}

void MeshRenderer::SetSortingOrder(int order) {
  if (order == sortingOrder_) return;
  sortingOrder_ = order;
  Redraw::Request();
}

bool MeshRenderer::Drawable() const {
  return mesh_ && mesh_->indices.size() >= 3 && !mesh_->vertices.empty() && IsActiveAndEnabled();
}

void MeshRenderer::LocalBounds(Vec3& lo, Vec3& hi) const {
  if (!mesh_ || mesh_->vertices.empty()) {
    lo = hi = Vec3(0);
    return;
  }
  // The cached box is reused while mesh address, version and vertex count all match. Moving
  // vertices in place changes none of these, so such an edit must bump the version.
  if (boundsMesh_ != mesh_.get() || boundsVersion_ != mesh_->version ||
      boundsVertexCount_ != mesh_->vertices.size()) {
    boundsLo_ = boundsHi_ = mesh_->vertices[0].position;
    for (const Vertex& v : mesh_->vertices) {
      boundsLo_ = glm::min(boundsLo_, v.position);
      boundsHi_ = glm::max(boundsHi_, v.position);
    }
    boundsMesh_ = mesh_.get();
    boundsVersion_ = mesh_->version;
    boundsVertexCount_ = mesh_->vertices.size();
  }
  lo = boundsLo_;
  hi = boundsHi_;
}

Vec3 MeshRenderer::LocalBoundsCenter() const {
  Vec3 lo, hi;
  LocalBounds(lo, hi);
  return (lo + hi) * 0.5f;
}

// This transforms the centre of the local box; it does not box the transformed vertices. An empty
// mesh yields the local origin, hence the node's position.
Vec3 MeshRenderer::WorldBoundsCenter() const { return GetNode().TransformPoint(LocalBoundsCenter()); }

}  // namespace ff

/*
 * Applies edits to a material that several renderers may share. Nearly every setter follows one
 * path: bring the value into range where there is one, return if nothing differs, store it, then
 * call Changed, which bumps the version and requests a redraw. Setting a value twice therefore
 * costs no new frame.
 */
#include "render/Material.h"

#include <algorithm>

#include "render/Redraw.h"

namespace ff {

void Material::Changed() {
  ++version_;
  Redraw::Request();
}

void Material::SetBaseColor(Color c) {
  if (c == baseColor_) return;
  baseColor_ = c;
  Changed();
}

void Material::SetAlpha(float a) {
  // Clamping comes before the comparison, so 1.5 on a material already at alpha 1 counts as no
  // change.
  a = std::clamp(a, 0.0f, 1.0f);
  if (a == baseColor_.a) return;
  baseColor_.a = a;
  Changed();
}

void Material::SetVertexColors(bool on) {
  if (on == vertexColors_) return;
  vertexColors_ = on;
  Changed();
}

void Material::SetGreyed(bool greyed) {
  if (greyed == greyed_) return;
  greyed_ = greyed;
  Changed();
}

void Material::SetLit(bool lit) {
  if (lit == lit_) return;
  lit_ = lit;
  Changed();
}

void Material::SetSpecular(float s) {
  s = std::clamp(s, 0.0f, 1.0f);
  if (s == specular_) return;
  specular_ = s;
  Changed();
}

void Material::SetShininess(float s) {
  s = std::max(s, 1.0f);
  if (s == shininess_) return;
  shininess_ = s;
  Changed();
}

void Material::SetDoubleSided(bool on) {
  if (on == doubleSided_) return;
  doubleSided_ = on;
  Changed();
}

void Material::SetBlend(BlendMode b) {
  if (b == blend_) return;
  blend_ = b;
  Changed();
}

std::shared_ptr<Material> Material::Clone() const {
  auto m = std::make_shared<Material>(*this);
  // The copy counts its own versions from 1.
  m->version_ = 1;
  return m;
}

const std::shared_ptr<Material>& Material::Default() {
  static const std::shared_ptr<Material> kDefault = std::make_shared<Material>();
  return kDefault;
}

}  // namespace ff

#pragma once
#include <cstdint>
#include <memory>

#include "core/Math.h"

namespace ff {

enum class BlendMode : uint8_t {
  Opaque,       // depth-written; turns into Transparent by itself while alpha < 1
  Transparent,  // alpha blended, drawn after the opaque meshes, back to front
  Additive,     // glows and sparks: adds its colour, drawn with the transparent meshes
};

// How a mesh is shaded: vertex colours times a base tint, lit by the scene's key light,
// ambient and a soft specular (see Lighting). Materials are shared between renderers
// through std::shared_ptr; clone one to fade or tint a single model.
class Material {
 public:
  Material() = default;
  explicit Material(Color baseColor) : baseColor_(baseColor) {}

  // Multiplies the vertex colours (or stands alone without them). Its alpha fades.
  Color BaseColor() const { return baseColor_; }
  void SetBaseColor(Color c);
  float Alpha() const { return baseColor_.a; }
  void SetAlpha(float a);

  bool VertexColors() const { return vertexColors_; }
  void SetVertexColors(bool on);
  // A greyed-out look (desaturated and darkened), e.g. for something not yet available.
  bool Greyed() const { return greyed_; }
  void SetGreyed(bool greyed);
  // Unlit materials show their colour as it is (effects, flat shapes).
  bool Lit() const { return lit_; }
  void SetLit(bool lit);
  // Strength (0..1) and tightness of the specular highlight.
  float Specular() const { return specular_; }
  void SetSpecular(float s);
  float Shininess() const { return shininess_; }
  void SetShininess(float s);
  bool DoubleSided() const { return doubleSided_; }
  void SetDoubleSided(bool on);

  BlendMode Blend() const { return blend_; }
  void SetBlend(BlendMode b);
  // Drawn in the transparent pass (blended, no depth writes).
  bool Transparent() const { return blend_ != BlendMode::Opaque || baseColor_.a < 0.999f; }

  // Bumped by every setter.
  uint64_t Version() const { return version_; }
  std::shared_ptr<Material> Clone() const;

  // The white, vertex-coloured, lit material used by renderers given none.
  static const std::shared_ptr<Material>& Default();

 private:
  void Changed();

  Color baseColor_{1, 1, 1, 1};
  bool vertexColors_ = true;
  bool greyed_ = false;
  bool lit_ = true;
  float specular_ = 0.25f;
  float shininess_ = 24;
  bool doubleSided_ = false;
  BlendMode blend_ = BlendMode::Opaque;
  uint64_t version_ = 1;
};

}  // namespace ff

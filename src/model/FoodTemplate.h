#pragma once
#include <cstdint>
#include <string>

#include "scene/Resources.h"

// The food a new board piece shows: its catalogue index, its catalogue entry (template
// name and display name) and the resource path of its 3D template, which the caller
// instantiates.
struct FoodTemplate {
  int32_t foodIndex = 0;
  std::string name;
  std::string path;

  static constexpr const char* kTemplateFolder = "Prefabs/Cubes/";

  // The parsed template (cached by Resources); null when missing or broken, which is said
  // once per template even while the engine's log is off.
  ff::TemplatePtr Load() const;
  // A new piece from the template under `parent`; null when it cannot be built.
  ff::Node* Instantiate(ff::Node* parent) const;
};

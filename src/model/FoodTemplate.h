#pragma once
#include <cstdint>
#include <string>

// The food a new board piece shows: its catalogue index, its catalogue entry (template
// name and display name) and the resource path of its 3D template, which the caller
// instantiates.
struct FoodTemplate {
  int32_t foodIndex = 0;
  std::string name;
  std::string path;

  static constexpr const char* kTemplateFolder = "Prefabs/Cubes/";
};

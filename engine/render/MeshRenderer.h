#pragma once
// Draws one of the built-in meshes ("Cube", "Plane", "Quad", "Sphere", "Cylinder") with a material
// at its node's transform. Switched off with the component's enabled flag; no material draws the
// default white lit material.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/render/Material.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  std::string mesh = "Cube";
  Material* material = nullptr;

  static void describe(TypeBuilder<MeshRenderer>& b);
};

}  // namespace engine

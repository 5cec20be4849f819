#pragma once
// An oriented box of `size` (full edge lengths, local units) around `center`.

#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  Watched<glm::vec3> size{*this, glm::vec3(1.0f)};

  WorldShape worldShape() const override;
  static void describe(TypeBuilder<BoxCollider>& b);
};

}  // namespace engine

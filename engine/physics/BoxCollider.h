#pragma once
// An oriented box of `size` (full edge lengths, local units) around `center`.

#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.0f};

  WorldShape worldShape() const override;
  static void describe(TypeBuilder<BoxCollider>& b);

 protected:
  glm::vec3 extent() const override { return size; }
};

}  // namespace engine

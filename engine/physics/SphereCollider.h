#pragma once
// A sphere of `radius` (local units) around `center`; it scales by the largest axis of the node's
// lossy scale, so it stays a sphere under non-uniform scale.

#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  WorldShape worldShape() const override;
  static void describe(TypeBuilder<SphereCollider>& b);

 protected:
  glm::vec3 extent() const override { return glm::vec3(radius, 0.0f, 0.0f); }
};

}  // namespace engine

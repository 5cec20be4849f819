#pragma once
// A sphere of `radius` (local units) around `center`; it scales by the largest axis of the node's
// lossy scale, so it stays a sphere under non-uniform scale.

#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  Watched<float> radius{*this, 0.5f};

  WorldShape worldShape() const override;
  static void describe(TypeBuilder<SphereCollider>& b);
};

}  // namespace engine

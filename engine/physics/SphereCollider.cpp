/*
 * Places the local sphere in the world for overlap tests and binds its fields by name.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

WorldShape SphereCollider::worldShape() const {
  const Node& n = node();
  // Absolute values keep a mirrored node's radius positive: radius 0.5 under scale (1, -3, 2)
  // gives 1.5.
  const glm::vec3 s = glm::abs(n.lossyScale());
  return WorldSphere{n.transformPoint(center.get()),
                     std::abs(radius.get()) * std::max({s.x, s.y, s.z})};
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& b) {
  b.field("center", &SphereCollider::center)
      .field("radius", &SphereCollider::radius)
      .field("isTrigger", &SphereCollider::isTrigger);
}

}  // namespace engine

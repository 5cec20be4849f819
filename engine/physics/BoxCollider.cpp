/*
 * Turns the box's local centre and size into an oriented world box, and names its fields for the
 * type description.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Node.h"

namespace engine {

WorldShape BoxCollider::worldShape() const {
  const Node& n = node();
  const glm::quat r = n.rotation();
  WorldBox b;
  b.center = n.transformPoint(center.get());
  // Only the rotation goes into the axes, so they stay unit length; scale belongs to the half
  // extents.
  b.axes = {r * glm::vec3(1, 0, 0), r * glm::vec3(0, 1, 0), r * glm::vec3(0, 0, 1)};
  // A mirrored node still encloses the same volume.
  b.halfExtents = glm::abs(size.get() * n.lossyScale()) * 0.5f;
  return b;
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& b) {
  b.field("center", &BoxCollider::center)
      .field("size", &BoxCollider::size)
      .field("isTrigger", &BoxCollider::isTrigger);
}

}  // namespace engine

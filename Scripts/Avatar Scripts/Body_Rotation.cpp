/*
 * update() reduces the camera's rotation to its yaw and derives both position and facing from
 * that, so the body stays upright however the head tilts.
 */
#include "Scripts/Avatar Scripts/Body_Rotation.h"

#include "engine/core/Node.h"
#include "engine/math/Rotation.h"

namespace evacvr {

void Body_Rotation::describe(engine::TypeBuilder<Body_Rotation>& b) {
  b.field("cameraTransform", &Body_Rotation::cameraTransform)
      .field("offsetDistance", &Body_Rotation::offsetDistance);
}

void Body_Rotation::update() {
  if (!cameraTransform) return;
  const float heading = engine::math::toEuler(cameraTransform->rotation()).y;
  const glm::vec3 c = cameraTransform->position();
  const glm::quat yaw = engine::math::fromEuler({0, heading, 0});
  const glm::vec3 back = yaw * glm::vec3(0, 0, -1);
  const float y = node().position().y;
  // At heading 90, back is (-1, 0, 0), so an offset of 0.3 gives x = c.x - 0.3 and z = c.z. The
  // height is the node's own.
  node().setPosition({back.x * offsetDistance + c.x, y, back.z * offsetDistance + c.z});
  node().setRotation(yaw);
}

}  // namespace evacvr

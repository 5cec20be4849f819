#include "app/web/HeadSensor.h"

#include <cmath>

#include "engine/math/Rotation.h"

namespace evacvr {

glm::quat deviceToWorld(float alphaDeg, float betaDeg, float gammaDeg, float screenAngleDeg) {
  const glm::vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  // Z-X'-Y'' device angles as a right-handed y-up rotation, then the camera turned to look out of
  // the back (-90 degrees about x) and the screen's own turn undone.
  const glm::quat rh =
      glm::angleAxis(glm::radians(alphaDeg), y) * glm::angleAxis(glm::radians(betaDeg), x) *
      glm::angleAxis(glm::radians(-gammaDeg), z) * glm::angleAxis(glm::radians(-90.0f), x) *
      glm::angleAxis(glm::radians(-screenAngleDeg), z);
  // Mirrored in z: the right-handed camera looks along -z, ours along +z.
  return glm::normalize(glm::quat(rh.w, -rh.x, -rh.y, rh.z));
}

glm::quat HeadSensor::orientation(float alphaDeg, float betaDeg, float gammaDeg,
                                  float screenAngleDeg) {
  const glm::quat device = deviceToWorld(alphaDeg, betaDeg, gammaDeg, screenAngleDeg);
  if (!offset_) {
    const float heading = engine::math::yawOf(device * glm::vec3(0, 0, 1));
    offset_ = glm::angleAxis(glm::radians(startYaw_ - heading), glm::vec3(0, 1, 0));
  }
  return glm::normalize(*offset_ * device);
}

}  // namespace evacvr

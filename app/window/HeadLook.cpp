/*
 * Keeps a look direction as yaw and pitch, changed by relative turns or taken from a rotation, and
 * gives it back as a quaternion.
 */
#include "app/window/HeadLook.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Rotation.h"

namespace evacvr {

void HeadLook::turn(float yawDegrees, float pitchUpDegrees) {
  yaw = engine::math::wrapDegrees(yaw + yawDegrees);
  pitch = std::clamp(pitch + pitchUpDegrees, -kMaxPitch, kMaxPitch);
}

void HeadLook::setFrom(glm::quat rotation) {
  const glm::vec3 f = rotation * glm::vec3(0, 0, 1);
  yaw = engine::math::yawOf(f);
  const float horizontal = std::sqrt(f.x * f.x + f.z * f.z);
  // Straight up, f = (0, 1, 0), gives 90 degrees and is held to 89.
  pitch = std::clamp(std::atan2(f.y, horizontal) * engine::math::kRad2Deg, -kMaxPitch, kMaxPitch);
}

glm::quat HeadLook::orientation() const {
  return engine::math::fromYawPitch(yaw, pitch);
}

}  // namespace evacvr

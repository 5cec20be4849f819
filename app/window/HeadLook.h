#pragma once
// Mouse-look and arrow-key look as head angles: yaw turns freely, pitch stays within +-89 degrees
// so the view never flips over.

#include <glm/gtc/quaternion.hpp>

namespace evacvr {

struct HeadLook {
  float yaw = 0;    // degrees, right positive
  float pitch = 0;  // degrees, up positive
  static constexpr float kMaxPitch = 89;

  void turn(float yawDegrees, float pitchUpDegrees);
  // Takes the angles of an orientation (roll is dropped).
  void setFrom(glm::quat rotation);
  glm::quat orientation() const;
};

}  // namespace evacvr

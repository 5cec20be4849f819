#pragma once
// The phone's orientation sensor as a head orientation. The browser reports the device's angles
// (alpha about the vertical, beta about the screen's x axis, gamma about its y axis, in the
// earth's right-handed frame); the head looks out of the back of the phone, the screen turned by
// the screen-orientation angle. The heading is taken relative to the first reading after
// recentre(), which maps to `startYaw`, so each scene starts looking where its camera looks.

#include <glm/gtc/quaternion.hpp>
#include <optional>

namespace evacvr {

// The device's rotation in our left-handed, y-up, z-forward world (north-up frame).
glm::quat deviceToWorld(float alphaDeg, float betaDeg, float gammaDeg, float screenAngleDeg);

class HeadSensor {
 public:
  void recentre(float startYawDegrees) {
    startYaw_ = startYawDegrees;
    offset_.reset();
  }
  // The head orientation for this reading.
  glm::quat orientation(float alphaDeg, float betaDeg, float gammaDeg, float screenAngleDeg);

 private:
  float startYaw_ = 0;
  std::optional<glm::quat> offset_;
};

}  // namespace evacvr

#include "Scripts/Avatar Scripts/AvatarRotate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/math/Rotation.h"

namespace evacvr {

namespace {
// A head held at a limit yields a pitch a few float steps off it; that must still count as at it.
constexpr float kPitchTolerance = 1e-3f;
// Below this squared horizontal length the heading is too unsteady to follow.
constexpr float kMinHorizontal = 0.001f;
}  // namespace

void AvatarRotate::describe(engine::TypeBuilder<AvatarRotate>& b) {
  b.field("cameraTransform", &AvatarRotate::cameraTransform)
      .field("followDistance", &AvatarRotate::followDistance)
      .field("minPitch", &AvatarRotate::minPitch)
      .field("maxPitch", &AvatarRotate::maxPitch);
}

void AvatarRotate::lateUpdate() {
  if (!cameraTransform) return;
  const glm::vec3 f = cameraTransform->forward();
  const glm::vec3 c = cameraTransform->position();

  const float pitch = std::asin(std::clamp(f.y, -1.0f, 1.0f)) * engine::math::kRad2Deg;
  if (pitch < minPitch - kPitchTolerance || pitch > maxPitch + kPitchTolerance) return;
  if (f.x * f.x + f.z * f.z < kMinHorizontal) return;

  const float heading = std::atan2(f.x, f.z) * engine::math::kRad2Deg;
  const glm::quat yaw = engine::math::fromEuler({0, heading, 0});
  node().setRotation(yaw);

  const glm::vec3 h = yaw * glm::vec3(0, 0, 1);
  const float y = node().position().y;
  node().setPosition({c.x - h.x * followDistance, y, c.z - h.z * followDistance});
}

}  // namespace evacvr

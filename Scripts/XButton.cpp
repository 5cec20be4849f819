/*
 * Eases an object towards a point ahead of the camera, then turns it. The turn is worked out from
 * the position just moved to, so the move has to come first. Without a camera the object stays as
 * it is.
 */
#include "Scripts/XButton.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/math/Rotation.h"

namespace evacvr {

namespace {
// Closer than this to the camera there is no direction to face; the object keeps its rotation.
constexpr float kMinFacingDistance = 1e-5f;
}  // namespace

void XButton::describe(engine::TypeBuilder<XButton>& b) {
  b.field("playerCamera", &XButton::playerCamera)
      .field("distance", &XButton::distance)
      .field("heightOffset", &XButton::heightOffset)
      .field("followSpeed", &XButton::followSpeed)
      .field("rotateSpeed", &XButton::rotateSpeed);
}

void XButton::lateUpdate() {
  if (!playerCamera) return;
  const float dt = app().time.deltaTime;
  const glm::vec3 c = playerCamera->position();
  targetPos = c + playerCamera->forward() * distance + glm::vec3(0, 1, 0) * heightOffset;

  const glm::vec3 p = node().position();
  // The clamp makes a long frame land on the target instead of beyond it: at followSpeed 5, a dt
  // of 0.02 gives 0.1, while 0.3 gives 1.5, cut to 1.
  const float k = std::clamp(dt * followSpeed, 0.0f, 1.0f);
  const glm::vec3 moved = p + (targetPos - p) * k;
  node().setPosition(moved);

  const glm::vec3 v = moved - c;
  if (glm::length(v) < kMinFacingDistance) return;
  const glm::quat facing = engine::math::lookRotation(v, {0, 1, 0});
  node().setRotation(engine::math::slerp(node().rotation(), facing, dt * rotateSpeed));
}

}  // namespace evacvr

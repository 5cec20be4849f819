/*
 * On each physics step, takes the yaw out of the head camera's rotation and asks the rigid body to
 * turn to it.
 */
#include "Scripts/Rotate_Lock.h"

#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/math/Rotation.h"

namespace evacvr {

void Rotate_Lock::describe(engine::TypeBuilder<Rotate_Lock>& b) {
  b.field("mainCamera", &Rotate_Lock::mainCamera);
}

void Rotate_Lock::onCreate() {
  rb = node().getComponent<engine::Rigidbody>();
  if (!rb) app().log.warning("Rotate_Lock on " + node().path() + " has no Rigidbody to turn");
}

void Rotate_Lock::fixedUpdate() {
  if (!rb || !mainCamera) return;
  const float heading = engine::math::wrapDegrees(engine::math::toEuler(mainCamera->rotation()).y);
  // Pitch and roll are zeroed, so nodding or tilting the head does not tip the body.
  rb->moveRotation(engine::math::fromEuler({0, heading, 0}));
}

}  // namespace evacvr

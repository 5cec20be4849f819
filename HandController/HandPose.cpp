/*
 * Data flows from the animator's floats to finger rotations: update() reads both values per frame,
 * and bend() turns them into angles and remembers the last one for each finger group.
 */
#include "HandController/HandPose.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "engine/math/Rotation.h"

namespace evacvr {

void HandPose::describe(engine::TypeBuilder<HandPose>& b) {
  b.field("animator", &HandPose::animator, "Animator")
      .field("triggerFingers", &HandPose::triggerFingers)
      .field("gripFingers", &HandPose::gripFingers)
      .field("closedDegrees", &HandPose::closedDegrees);
}

void HandPose::update() {
  if (!animator) return;
  bend(triggerFingers, animator->getFloat("Trigger"), triggerApplied_);
  bend(gripFingers, animator->getFloat("Grip"), gripApplied_);
}

// With closedDegrees at 80, a value of 0.5 bends to 40 degrees and 1.3 is held at 80. The
// remembered angle starts at -1, which a non-negative closedDegrees cannot produce, so the first
// call poses the fingers.
void HandPose::bend(const std::vector<engine::Node*>& fingers, float value, float& applied) const {
  // A control reports 0..1; anything past that would fold a finger through the palm.
  const float degrees = std::clamp(value, 0.0f, 1.0f) * closedDegrees;
  if (degrees == applied) return;
  applied = degrees;
  for (engine::Node* finger : fingers)
    if (finger) finger->setLocalRotation(engine::math::fromEuler({degrees, 0, 0}));
}

}  // namespace evacvr

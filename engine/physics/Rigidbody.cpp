/*
 * Holds at most one requested world rotation until applyPendingMove() gives it to the node and
 * clears it.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/App.h"
#include "engine/core/Node.h"

namespace engine {

void Rigidbody::moveRotation(glm::quat worldRotation) {
  const float len2 = glm::dot(worldRotation, worldRotation);
  // One NaN or infinite component makes the squared length non-finite; the lower limit corresponds
  // to a length of 1e-6.
  if (!std::isfinite(len2) || len2 < 1e-12f) {
    app().log.warning("Rigidbody.moveRotation ignored: not a rotation");
    return;
  }
  pendingRotation_ = glm::normalize(worldRotation);
}

void Rigidbody::applyPendingMove() {
  if (!pendingRotation_) return;
  node().setRotation(*pendingRotation_);
  pendingRotation_.reset();
}

void Rigidbody::describe(TypeBuilder<Rigidbody>& b) {
  b.field("isKinematic", &Rigidbody::isKinematic);
}

}  // namespace engine

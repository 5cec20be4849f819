#pragma once
// Marks its node as a body for trigger contacts. No forces are simulated: bodies move only when
// scripts move their node, or through moveRotation, which takes effect at the next physics step
// before contacts are computed (the last request of a step wins). A request that is no rotation
// (zero length or not finite) is refused with a warning rather than corrupting the transform.

#include <glm/gtc/quaternion.hpp>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {

class Rigidbody : public Component {
 public:
  bool isKinematic = false;

  void moveRotation(glm::quat worldRotation);
  const std::optional<glm::quat>& pendingRotation() const { return pendingRotation_; }
  // Called by the physics step: sets the node's world rotation to the pending request, if any.
  void applyPendingMove();

  static void describe(TypeBuilder<Rigidbody>& b);

 private:
  std::optional<glm::quat> pendingRotation_;
};

}  // namespace engine

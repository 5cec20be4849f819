/*
 * Requires both the collider's own enabled flag and its node's activity.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Node.h"

namespace engine {

bool Collider::participates() const {
  return enabled() && node().activeInHierarchy();
}

}  // namespace engine

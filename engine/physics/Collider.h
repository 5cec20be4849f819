#pragma once
// Base of the collision shapes. A collider takes part in ray casts and contacts while it is enabled
// and its node is active in hierarchy. `center` is in the node's local space; the shape follows the
// node's world position, rotation and lossy scale.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Shapes.h"

namespace engine {

class Collider : public Component {
 public:
  glm::vec3 center{0.0f};
  bool isTrigger = false;

  // Whether ray casts and contacts consider this collider now.
  bool participates() const;
  virtual WorldShape worldShape() const = 0;
};

}  // namespace engine

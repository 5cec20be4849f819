#pragma once
// Base of the collision shapes. A collider takes part in ray casts and contacts while it is enabled
// and its node is active in hierarchy. `center` is in the node's local space; the shape follows the
// node's world position, rotation and lossy scale.

#include <cstdint>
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

  // The world shape with a bounding sphere for quick rejection, recomputed only when the node
  // moved or the shape's fields changed since the last call.
  struct Placed {
    WorldShape shape;
    glm::vec3 boundCenter{0.0f};
    float boundRadius = 0.0f;
  };
  const Placed& placed() const;

 protected:
  // The fields besides `center` that size the shape.
  virtual glm::vec3 extent() const = 0;

 private:
  mutable Placed placed_;
  mutable bool placedValid_ = false;
  mutable std::uint64_t placedStamp_ = 0;
  mutable glm::vec3 placedCenter_{0.0f};
  mutable glm::vec3 placedExtent_{0.0f};
};

}  // namespace engine

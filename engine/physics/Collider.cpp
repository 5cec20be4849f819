#include "engine/physics/Collider.h"

#include "engine/core/Node.h"

namespace engine {

bool Collider::participates() const {
  return enabled() && node().activeInHierarchy();
}

namespace {

Collider::Placed place(const WorldShape& shape) {
  if (const auto* box = std::get_if<WorldBox>(&shape))
    return {shape, box->center, glm::length(box->halfExtents)};
  const auto& sphere = std::get<WorldSphere>(shape);
  return {shape, sphere.center, sphere.radius};
}

}  // namespace

const Collider::Placed& Collider::placed() const {
  const Node& n = node();
  const std::uint64_t stamp = n.worldStamp();
  const glm::vec3 e = extent();
  if (!placedValid_ || stamp != placedStamp_ || center != placedCenter_ || e != placedExtent_) {
    placed_ = place(worldShape());
    placedValid_ = true;
    placedStamp_ = stamp;
    placedCenter_ = center;
    placedExtent_ = e;
  }
  return placed_;
}

}  // namespace engine

#include "engine/physics/Raycast.h"

#include <cmath>

#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSettings.h"

namespace engine {

namespace {

bool finite(glm::vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool layerIn(int layer, unsigned mask) {
  return layer >= 0 && layer < 32 && (mask & (1u << static_cast<unsigned>(layer))) != 0;
}

}  // namespace

std::optional<RaycastHit> raycast(Scene& scene, glm::vec3 origin, glm::vec3 direction,
                                  float maxDistance, unsigned layerMask) {
  const float length = glm::length(direction);
  if (!finite(origin) || !std::isfinite(length) || length < 1e-6f || !(maxDistance >= 0))
    return std::nullopt;
  direction /= length;
  const PhysicsSettings* settings = scene.app().find<PhysicsSettings>();
  const bool hitTriggers = !settings || settings->queriesHitTriggers;

  std::optional<RaycastHit> best;
  scene.eachComponent<Collider>([&](Collider& collider) {
    Collider* c = &collider;
    Node& n = c->node();
    if (!layerIn(n.layer, layerMask) || !c->enabled() || (c->isTrigger && !hitTriggers)) return;
    const Collider::Placed& placed = c->placed();
    // Bounding sphere first: most colliders are nowhere near the ray.
    const glm::vec3 toCenter = placed.boundCenter - origin;
    const float along = glm::dot(toCenter, direction);
    const float r2 = placed.boundRadius * placed.boundRadius;
    if (glm::dot(toCenter, toCenter) - along * along > r2) return;
    if (along < 0 && glm::dot(toCenter, toCenter) > r2) return;
    const auto hit = intersectRay(placed.shape, origin, direction);
    if (!hit || hit->distance > maxDistance) return;
    if (best && hit->distance >= best->distance) return;
    best = RaycastHit{&n, c, origin + hit->distance * direction, hit->normal, hit->distance};
  });
  return best;
}

}  // namespace engine

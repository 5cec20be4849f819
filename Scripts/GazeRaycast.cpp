#include "Scripts/GazeRaycast.h"

#include <cmath>

#include "Scripts/GazeTeleport.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/Raycast.h"

namespace evacvr {

void GazeRaycast::describe(engine::TypeBuilder<GazeRaycast>& b) {
  b.field("maxDistance", &GazeRaycast::maxDistance);
}

void GazeRaycast::onCreate() {
  // A destroyed target must not be written to when the ray leaves it.
  destroying_ = scene().onNodeDestroying.connect([this](engine::Node& d) { forgetWithin(d); });
}

void GazeRaycast::update() {
  const glm::vec3 f = node().forward();
  const float length = std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z);
  // The cast normalises the direction itself, exactly as the gaze pointer's cast of the same
  // forward does, so the two share one answer.
  const glm::vec3 direction = length > 0.00001f ? f : glm::vec3(0.0f);
  const auto hit = engine::raycast(scene(), node().position(), direction, maxDistance);
  GazeTeleport* found = hit ? hit->node->getComponent<GazeTeleport>() : nullptr;
  if (!found) {
    ClearGaze();
    return;
  }
  if (found == currentTarget) return;
  ClearGaze();
  currentTarget = found;
  found->OnGazeEnter();
}

void GazeRaycast::ClearGaze() {
  if (!currentTarget) return;
  currentTarget->gazing = false;
  currentTarget->timer = 0;
  currentTarget = nullptr;
}

void GazeRaycast::forgetWithin(engine::Node& destroyed) {
  if (!currentTarget) return;
  engine::Node& n = currentTarget->node();
  if (&n == &destroyed || n.isDescendantOf(destroyed)) currentTarget = nullptr;
}

}  // namespace evacvr

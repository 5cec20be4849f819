#include "Scripts/Billboard.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"

namespace evacvr {

glm::quat Billboard::yawToward(float dx, float dz) {
  // From the half-angle vector rather than an arctangent and a sine; of its two equal forms the
  // one that does not cancel.
  const float length = std::sqrt(dx * dx + dz * dz);
  // (cos, sin) of half the angle is proportional to (1 + cos, sin) and to (sin, 1 - cos).
  float c = length + dz, s = dx;
  if (dz < 0) {
    c = dx;
    s = length - dz;
    if (dx < 0) c = -c, s = -s;
  }
  const float n = std::sqrt(c * c + s * s);
  return {c / n, 0, s / n, 0};
}

void Billboard::describe(engine::TypeBuilder<Billboard>&) {}

void Billboard::update() {
  engine::Scene* scene = app().scenes().current();
  engine::Camera* camera = scene ? engine::Camera::main(*scene) : nullptr;
  if (!camera) return;
  // Only the place matters here: the parent's transform of it, without this node's own matrix
  // (which the new turn makes stale at once).
  engine::Node& n = node();
  const glm::vec3 at =
      n.parent() ? n.parent()->transformPoint(n.localPosition()) : n.localPosition();
  const glm::vec3 d = camera->node().position() - at;
  if (d.x * d.x + d.z * d.z < 1e-8f) return;
  n.setRotation(yawToward(d.x, d.z));
}

}  // namespace evacvr

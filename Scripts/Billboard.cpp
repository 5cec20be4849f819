#include "Scripts/Billboard.h"

#include <cmath>

#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Rotation.h"
#include "engine/render/Camera.h"

namespace evacvr {

void Billboard::describe(engine::TypeBuilder<Billboard>&) {}

void Billboard::update() {
  engine::Scene* scene = app().scenes().current();
  engine::Camera* camera = scene ? engine::Camera::main(*scene) : nullptr;
  if (!camera) return;
  const glm::vec3 d = camera->node().position() - node().position();
  if (d.x * d.x + d.z * d.z < 1e-8f) return;
  node().setRotation(engine::math::fromEuler({0, glm::degrees(std::atan2(d.x, d.z)), 0}));
}

}  // namespace evacvr

/*
 * Implements the shared gaze behaviour that target kinds call from their own handlers. Entering or
 * leaving resets the dwell count, dwellTick advances it once a frame and reports when activation
 * is due, and glide sets isMoving to hold the count still while the rig travels.
 */
#include "Scripts/DwellTarget.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

namespace evacvr {

void DwellTarget::enterGaze() {
  gazing = true;
  timer = 0;
}

void DwellTarget::exitGaze() {
  gazing = false;
  timer = 0;
}

bool DwellTarget::dwellTick() {
  if (!gazing || isMoving) return false;
  timer += app().time.deltaTime;
  // The tolerance lets frame times that add up to just under gazeTime still count as complete.
  if (timer + engine::kTimeTolerance < gazeTime) return false;
  timer = 0;
  return true;
}

std::optional<float> DwellTarget::dwellProgress() const {
  if (!gazing || isMoving) return std::nullopt;
  // The test on gazeTime also avoids a division by zero.
  return gazeTime > 0 ? std::clamp(static_cast<float>(timer / gazeTime), 0.0f, 1.0f) : 1.0f;
}

void DwellTarget::findRenderer() {
  _myRenderer = node().getComponent<engine::MeshRenderer>();
}

void DwellTarget::SetMaterial(bool gazedAt) {
  if (!InactiveMaterial || !GazedAtMaterial || !_myRenderer) return;
  _myRenderer->material = gazedAt ? GazedAtMaterial : InactiveMaterial;
}

std::string DwellTarget::describeSelf(const char* kind) const {
  return std::string(kind) + " on " + node().path();
}

void DwellTarget::TeleportRandomly() {
  engine::Node& self = node();
  engine::Node* parent = self.parent();
  // A top-level target hangs under the scene root, which must never be moved.
  if (!parent || !parent->parent()) {
    app().log.error("TeleportRandomly on " + self.path() +
                    ": the target has no parent object to relocate; nothing is moved");
    return;
  }
  // The camera takes the target's position before the parent moves, because moving the parent
  // carries the target along.
  if (auto* cam = engine::Camera::main(scene()))
    cam->node().setPosition(self.position() + glm::vec3(0, kCameraHeight, 0));
  else
    app().log.warning("TeleportRandomly on " + self.path() + ": no main camera to move");

  const int n = static_cast<int>(parent->childCount());
  const int i = self.siblingIndex();
  engine::Random& random = app().random;
  const int k = random.range(1, n);
  // The offset wraps round the child list: with n = 4, i = 3 and k = 2 the pick is child 1.
  engine::Node& sibling = parent->child(static_cast<std::size_t>((i + k) % n));
  constexpr float pi = std::numbers::pi_v<float>;
  const float a = random.range(-pi, pi);
  const float d = random.range(_minObjectDistance, _maxObjectDistance);
  const float h = random.range(_minObjectHeight, _maxObjectHeight);
  // Angle and distance give a point on a ring around the grandparent's origin: a = 0 and d = 3 put
  // the parent at x = 3, z = 0.
  parent->setLocalPosition({std::cos(a) * d, h, std::sin(a) * d});
  sibling.setActive(true);
  self.setActive(false);
  SetMaterial(false);
}

engine::TimedSequence DwellTarget::glide(engine::Node* rig, float moveDuration, Height height) {
  isMoving = true;
  const glm::vec3 start = rig->position();
  // The end point is fixed here, so a target that moves during the glide is not followed.
  glm::vec3 end = node().position();
  if (height == Height::KeepRig) end.y = start.y;
  engine::Elapsed elapsed;
  while (!elapsed.reached(moveDuration)) {
    rig->setPosition(start + (end - start) * elapsed.fraction(moveDuration));
    elapsed.add(app().time.deltaTime);
    co_await engine::NextFrame{};
  }
  // The loop's last step usually falls short of the end, so the rig is placed there exactly.
  rig->setPosition(end);
  isMoving = false;
}

}  // namespace evacvr

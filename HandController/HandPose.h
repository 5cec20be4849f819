#pragma once
// Closes a primitive hand's fingers as far as its animator's "Trigger" (the index finger) and
// "Grip" (the other fingers) say, so a hand without a rigged model still shows how far each
// control is pressed. Each finger is a pivot node at its knuckle, bent about its local x; at 0 it
// lies straight, at 1 it is bent by closedDegrees.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {
class Animator;
class Node;
}  // namespace engine

namespace evacvr {

class HandPose : public engine::Component {
 public:
  engine::Animator* animator = nullptr;
  std::vector<engine::Node*> triggerFingers;
  std::vector<engine::Node*> gripFingers;
  float closedDegrees = 80;

  void update() override;

  static void describe(engine::TypeBuilder<HandPose>& b);

 private:
  // Bends only when the angle changed: a hand at rest costs nothing per frame.
  void bend(const std::vector<engine::Node*>& fingers, float value, float& applied) const;
  float triggerApplied_ = -1;
  float gripApplied_ = -1;
};

}  // namespace evacvr

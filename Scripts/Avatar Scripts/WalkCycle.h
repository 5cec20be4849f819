#pragma once
// Swings a primitive figure's legs and arms while its Animator's "isWalking" is set, so a body
// without a rigged model still shows that it walks; at rest the limbs settle back to hanging
// straight. Each limb is a pivot node at its joint (hip, shoulder) turned about its local x.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {
class Animator;
class Node;
}  // namespace engine

namespace evacvr {

class WalkCycle : public engine::Component {
 public:
  engine::Animator* animator = nullptr;
  // Limbs that swing forward together; the other group swings against them.
  std::vector<engine::Node*> limbsA;
  std::vector<engine::Node*> limbsB;
  float swingDegrees = 25;
  float stepsPerSecond = 1.8f;
  float settleSeconds = 0.25f;

  void update() override;

  static void describe(engine::TypeBuilder<WalkCycle>& b);

 private:
  void pose(float degrees);

  float phase_ = 0;   // radians
  float amount_ = 0;  // 0 at rest, 1 in full stride
};

}  // namespace evacvr

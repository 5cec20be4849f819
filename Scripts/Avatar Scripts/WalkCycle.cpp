#include "Scripts/Avatar Scripts/WalkCycle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/anim/Animator.h"
#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/math/Rotation.h"

namespace evacvr {

void WalkCycle::describe(engine::TypeBuilder<WalkCycle>& b) {
  b.field("animator", &WalkCycle::animator, "Animator")
      .field("limbsA", &WalkCycle::limbsA)
      .field("limbsB", &WalkCycle::limbsB)
      .field("swingDegrees", &WalkCycle::swingDegrees)
      .field("stepsPerSecond", &WalkCycle::stepsPerSecond)
      .field("settleSeconds", &WalkCycle::settleSeconds);
}

void WalkCycle::update() {
  const float dt = app().time.deltaTime;
  const bool walking = animator && animator->getBool("isWalking");
  // Easing in and out keeps a glide's start and stop from snapping the limbs.
  const float rate = settleSeconds > 0 ? dt / settleSeconds : 1.0f;
  amount_ = std::clamp(amount_ + (walking ? rate : -rate), 0.0f, 1.0f);
  if (amount_ > 0) {
    // One step per half cycle: each group swings forward once per two steps.
    phase_ = std::fmod(phase_ + dt * stepsPerSecond * std::numbers::pi_v<float>,
                       2 * std::numbers::pi_v<float>);
  } else {
    phase_ = 0;
  }
  pose(std::sin(phase_) * swingDegrees * amount_);
}

void WalkCycle::pose(float degrees) {
  for (engine::Node* limb : limbsA)
    if (limb) limb->setLocalRotation(engine::math::fromEuler({degrees, 0, 0}));
  for (engine::Node* limb : limbsB)
    if (limb) limb->setLocalRotation(engine::math::fromEuler({-degrees, 0, 0}));
}

}  // namespace evacvr

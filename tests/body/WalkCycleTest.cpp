// The figure's limbs swing while "isWalking" holds, in opposite pairs, and settle back to hanging
// straight once it clears.
#include <gtest/gtest.h>

#include "Scripts/Avatar Scripts/WalkCycle.h"
#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "engine/math/Rotation.h"
#include "tests/support/World.h"

using evacvr::test::World;

namespace {

// Signed degrees about local x (Euler angles come back in 0..360).
float pitchOf(const engine::Node& n) {
  const float x = engine::math::toEuler(n.localRotation()).x;
  return x > 180 ? x - 360 : x;
}

TEST(WalkCycle, SwingsOppositeLimbsOnlyWhileWalking) {
  World w;
  engine::Node& body = w.node("avatar");
  auto* animator = &body.addComponent<engine::Animator>();
  engine::Node& hipL = w.node("HipL", &body);
  engine::Node& hipR = w.node("HipR", &body);
  auto* walk = &body.addComponent<evacvr::WalkCycle>();
  walk->animator = animator;
  walk->limbsA = {&hipL, nullptr};  // an empty entry is passed over
  walk->limbsB = {&hipR};

  w.runFor(1);
  EXPECT_NEAR(pitchOf(hipL), 0, 1e-3) << "moves at rest";

  animator->setBool("isWalking", true);
  float widest = 0;
  for (int i = 0; i < 120; ++i) {
    w.frames(1);
    const float a = pitchOf(hipL), b = pitchOf(hipR);
    EXPECT_NEAR(a, -b, 1e-2);
    EXPECT_LE(std::abs(a), walk->swingDegrees + 1e-2);
    widest = std::max(widest, std::abs(a));
  }
  EXPECT_GT(widest, walk->swingDegrees * 0.9f);

  animator->setBool("isWalking", false);
  w.runFor(walk->settleSeconds + 0.05);
  EXPECT_NEAR(pitchOf(hipL), 0, 1e-3);
  EXPECT_NEAR(pitchOf(hipR), 0, 1e-3);
}

}  // namespace

// A primitive hand closes its fingers as far as the animator's "Trigger" and "Grip" say.
#include <gtest/gtest.h>

#include "HandController/HandPose.h"
#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "engine/math/Rotation.h"
#include "tests/support/World.h"

using evacvr::HandPose;
using evacvr::test::World;

namespace {

// Signed bend about local x (Euler angles come back in 0..360).
float bendOf(const engine::Node& n) {
  const float x = engine::math::toEuler(n.localRotation()).x;
  return x > 180 ? x - 360 : x;
}

struct Hand {
  World w;
  engine::Node& hand = w.node("RightHand");
  engine::Node& index = w.node("Index", &hand);
  engine::Node& middle = w.node("Middle", &hand);
  engine::Node& ring = w.node("Ring", &hand);
  engine::Animator& animator = hand.addComponent<engine::Animator>();
  HandPose& pose = hand.addComponent<HandPose>();

  Hand() {
    pose.animator = &animator;
    pose.triggerFingers = {&index};
    pose.gripFingers = {&middle, nullptr, &ring};  // an empty entry is passed over
    pose.closedDegrees = 80;
  }
};

TEST(HandPose, BendsEachGroupByItsOwnParameter) {
  const struct {
    float trigger, grip;
    float indexBend, gripBend;
  } cases[] = {
      {0, 0, 0, 0},   {1, 0, 80, 0},        {0, 1, 0, 80}, {0.5f, 0.25f, 40, 20},
      {1, 1, 80, 80}, {1.5f, -0.5f, 80, 0},  // out of range: held to open .. closed
  };
  Hand h;
  for (const auto& c : cases) {
    h.animator.setFloat("Trigger", c.trigger);
    h.animator.setFloat("Grip", c.grip);
    h.w.frames(1);
    EXPECT_NEAR(bendOf(h.index), c.indexBend, 1e-3) << c.trigger << " " << c.grip;
    EXPECT_NEAR(bendOf(h.middle), c.gripBend, 1e-3) << c.trigger << " " << c.grip;
    EXPECT_NEAR(bendOf(h.ring), c.gripBend, 1e-3) << c.trigger << " " << c.grip;
  }
}

TEST(HandPose, WithoutAnAnimatorLeavesTheFingersAsAuthored) {
  Hand h;
  const glm::quat authored = engine::math::fromEuler({10, 0, 0});
  h.index.setLocalRotation(authored);
  h.pose.animator = nullptr;
  h.animator.setFloat("Trigger", 1);
  h.w.frames(2);
  EXPECT_NEAR(bendOf(h.index), 10, 1e-3);
}

}  // namespace

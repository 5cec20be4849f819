#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Node.h"
#include "engine/math/Rotation.h"
#include "tests/support/World.h"

namespace {

void expectNear(glm::vec3 got, glm::vec3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// World poses are cached: every way of moving a node or an ancestor after a query must show.
TEST(Transform, WorldPoseFollowsEveryChangeAfterItWasRead) {
  evacvr::test::World world;
  engine::Node& a = world.node("A");
  engine::Node& b = world.node("B", &a);
  engine::Node& c = world.node("C", &b);
  c.setLocalPosition({0, 0, 1});
  expectNear(c.position(), {0, 0, 1});

  a.setLocalPosition({10, 0, 0});
  expectNear(c.position(), {10, 0, 1});
  b.setLocalRotation(engine::math::fromEuler({0, 90, 0}));  // +z turns to +x
  expectNear(c.position(), {11, 0, 0});
  expectNear(c.forward(), {1, 0, 0});
  a.setLocalScale({2, 2, 2});
  expectNear(c.position(), {12, 0, 0});
  expectNear(c.lossyScale(), {2, 2, 2});

  // Reading a child first, then moving its parent through the world setters.
  b.setPosition({0, 5, 0});
  expectNear(c.position(), {2, 5, 0});
  b.setRotation(glm::quat(1, 0, 0, 0));
  expectNear(c.position(), {0, 5, 2});

  // Re-parenting keeps the world pose and then follows the new parent.
  engine::Node& d = world.node("D");
  d.setLocalPosition({0, 0, -3});
  c.setParent(&d);
  expectNear(c.position(), {0, 5, 2});
  d.setLocalPosition({0, 0, 0});
  expectNear(c.position(), {0, 5, 5});
  expectNear(c.lossyScale(), {1, 1, 1});  // the pose is kept, not the inherited scale
}

TEST(Transform, WorldStampChangesOnlyWhenThePoseIsRecomputed) {
  evacvr::test::World world;
  engine::Node& parent = world.node("P");
  engine::Node& child = world.node("C", &parent);
  const auto first = child.worldStamp();
  EXPECT_EQ(child.worldStamp(), first);
  parent.setLocalPosition({1, 0, 0});
  EXPECT_NE(child.worldStamp(), first);
}

}  // namespace

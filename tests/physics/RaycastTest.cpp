/*
 * Casts rays through small scenes built by hand and checks which collider is reported, how far
 * away and with what surface normal. The fixture makes a new world with physics installed for each
 * test, box() places a collider and castForward() shoots from the origin along +z. Simple
 * hit-or-miss scenes sit in a table that one parameterised test runs; separate tests cover
 * triggers, rotation and scale, origins inside a shape, odd directions and changes between casts.
 * Expected distances rest on a new box having edge 1: centred at z = 3, its near face is at 2.5.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <ostream>
#include <string>

#include "engine/math/Rotation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Raycast.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/World.h"

using engine::BoxCollider;
using engine::Node;
using engine::SphereCollider;

namespace {

struct RaycastTest : ::testing::Test {
  evacvr::test::World world;
  RaycastTest() { engine::installPhysics(world.app); }

  // The position is local to `parent` when one is given. The collider is returned so that a test
  // can go on to change it or its node.
  BoxCollider& box(const std::string& name, glm::vec3 pos, Node* parent = nullptr) {
    Node& n = world.node(name, parent);
    n.setLocalPosition(pos);
    return n.addComponent<BoxCollider>();
  }
  // The default mask leaves out layer 2, so tests about that layer pass their own mask.
  std::optional<engine::RaycastHit> castForward(float maxDistance = 10,
                                                unsigned mask = engine::kDefaultRaycastLayers) {
    return engine::raycast(world.scene(), glm::vec3(0), glm::vec3(0, 0, 1), maxDistance, mask);
  }
};

// The nearest box is added between the other two, so taking the first or the last one found would
// fail.
TEST_F(RaycastTest, NearestOfSeveralRegardlessOfSceneOrder) {
  box("Far", {0, 0, 8});
  BoxCollider& near = box("Near", {0, 0, 3});
  box("Middle", {0, 0, 5});
  auto hit = castForward();
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node, &near.node());
  EXPECT_EQ(hit->collider, &near);
  EXPECT_FLOAT_EQ(hit->distance, 2.5f);
  EXPECT_NEAR(glm::distance(hit->point, glm::vec3(0, 0, 2.5f)), 0, 1e-5);
  EXPECT_NEAR(glm::distance(hit->normal, glm::vec3(0, 0, -1)), 0, 1e-5);
}

// Each case builds a scene in front of a ray along +z from the origin and names the node the ray
// must report ("" for no hit).
struct Case {
  const char* name;
  // Takes the fixture as an argument because the table exists before any test's world does; the
  // scene is built inside the running test.
  std::function<void(RaycastTest&)> build;
  float maxDistance;
  unsigned mask;
  const char* expected;
};
// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

const unsigned kAll = ~0u;
const unsigned kDefault = engine::kDefaultRaycastLayers;

const Case kCases[] = {
    {"beyond max distance",
     [](RaycastTest& t) {
       // The near face is at 10.5, just past the limit of 10.
       t.box("Target", {0, 0, 11});
     },
     10, kDefault, ""},
    {"exactly at max distance",
     [](RaycastTest& t) {
       // The near face is at 10.5 - 0.5 = 10, so the limit itself still counts as a hit. These
       // values are exact in binary.
       t.box("Target", {0, 0, 10.5f});
     },
     10, kDefault, "Target"},
    {"hidden behind another collider",
     [](RaycastTest& t) {
       t.box("Target", {0, 0, 6});
       t.box("Wall", {0, 0, 3});
     },
     10, kDefault, "Wall"},
    {"beside the ray",
     [](RaycastTest& t) {
       // The box spans x from 1.5 to 2.5 and the ray stays at x = 0.
       t.box("Target", {2, 0, 5});
     },
     10, kDefault, ""},
    {"behind the origin",
     [](RaycastTest& t) {
       t.box("Target", {0, 0, -5});
     },
     10, kDefault, ""},
    {"layer 2 ignored by default",
     [](RaycastTest& t) {
       t.box("Ignored", {0, 0, 3}).node().layer = engine::kIgnoreRaycastLayer;
       t.box("Target", {0, 0, 6});
     },
     10, kDefault, "Target"},
    {"layer 2 hit when the mask asks",
     [](RaycastTest& t) {
       t.box("Ignored", {0, 0, 3}).node().layer = engine::kIgnoreRaycastLayer;
     },
     10, kAll, "Ignored"},
    {"layer outside the mask",
     [](RaycastTest& t) {
       // A mask has one bit per layer, so 1u << 8 admits layer 8 and lets the ray pass the nearer
       // box on layer 5.
       t.box("Other", {0, 0, 3}).node().layer = 5;
       t.box("Target", {0, 0, 6}).node().layer = 8;
     },
     10, 1u << 8, "Target"},
    {"disabled collider",
     [](RaycastTest& t) {
       t.box("Off", {0, 0, 3}).setEnabled(false);
       t.box("Target", {0, 0, 6});
     },
     10, kDefault, "Target"},
    {"inactive ancestor",
     [](RaycastTest& t) {
       Node& parent = t.world.node("Parent");
       t.box("Off", {0, 0, 3}, &parent);
       // The box itself is left active; switching off its parent must be enough to hide it.
       parent.setActive(false);
     },
     10, kDefault, ""},
    {"child collider reports the child",
     [](RaycastTest& t) {
       Node& parent = t.world.node("Parent");
       parent.setLocalPosition({0, 0, 4});
       // A local position of zero puts the child at the parent's z = 4, in the ray's path.
       t.box("Child", {0, 0, 0}, &parent);
     },
     10, kDefault, "Child"},
    {"negative max distance",
     [](RaycastTest& t) {
       t.box("Target", {0, 0, 3});
     },
     -1, kDefault, ""},
};

class RaycastCases : public RaycastTest, public ::testing::WithParamInterface<Case> {};

TEST_P(RaycastCases, ReportsTheExpectedNode) {
  GetParam().build(*this);
  auto hit = castForward(GetParam().maxDistance, GetParam().mask);
  // A miss becomes the empty string, which matches the table's "" entries.
  const std::string got = hit ? hit->node->name() : "";
  EXPECT_EQ(got, GetParam().expected);
}

// GoogleTest accepts only letters, digits and underscores here, so "layer 2 ignored by default"
// becomes layer_2_ignored_by_default. Case names must stay distinct after this replacement.
INSTANTIATE_TEST_SUITE_P(All, RaycastCases, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n = info.param.name;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

TEST_F(RaycastTest, TriggersFollowTheGlobalSetting) {
  BoxCollider& trigger = box("Trigger", {0, 0, 3});
  trigger.isTrigger = true;
  box("Solid", {0, 0, 6});
  auto& settings = world.app.get<engine::PhysicsSettings>();
  // The test relies on triggers being hit by default, and stops here if that changes.
  ASSERT_TRUE(settings.queriesHitTriggers);
  EXPECT_EQ(castForward()->node->name(), "Trigger");
  settings.queriesHitTriggers = false;
  EXPECT_EQ(castForward()->node->name(), "Solid");
}

TEST_F(RaycastTest, RotatedAndScaledShapesHitAtTheirWorldSurface) {
  // Size (2,1,1) turned 90 degrees: its long side now lies along the ray.
  BoxCollider& turned = box("Turned", {0, 0, 5});
  turned.node().setLocalScale({2, 1, 1});
  turned.node().setLocalRotation(engine::math::fromEuler({0, 90, 0}));
  // Half of the long side is 1, so the surface is at 5 - 1 = 4.
  EXPECT_NEAR(castForward()->distance, 4.0f, 1e-4);

  // A cube turned 45 degrees meets the ray with its edge.
  turned.node().setLocalScale({1, 1, 1});
  turned.node().setLocalRotation(engine::math::fromEuler({0, 45, 0}));
  // Half the diagonal of a unit square is the square root of 0.5, about 0.707, which puts the edge
  // at about 4.293.
  EXPECT_NEAR(castForward()->distance, 5.0f - std::sqrt(0.5f), 1e-4);

  // A sphere grows by its node's largest scale axis, including the parent's.
  turned.setEnabled(false);
  Node& parent = world.node("Parent");
  parent.setLocalScale({1, 2, 1});
  Node& ball = world.node("Ball", &parent);
  ball.setLocalPosition({0, 0, 5});
  ball.setLocalScale({1.5f, 1, 1});
  ball.addComponent<SphereCollider>().radius = 0.5f;  // world radius 0.5 * 2
  auto hit = castForward();
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node, &ball);
  // The parent's y scale of 2 exceeds the ball's own 1.5 in x, so the radius is 1 and the surface
  // is at 5 - 1 = 4.
  EXPECT_NEAR(hit->distance, 4.0f, 1e-4);
  EXPECT_NEAR(glm::distance(hit->normal, glm::vec3(0, 0, -1)), 0, 1e-4);
}

TEST_F(RaycastTest, CentreOffsetFollowsTheNodeRotation) {
  // Local +x offset of 2 becomes world -z after a 90 degree turn to the right.
  BoxCollider& b = box("Offset", {0, 0, 6});
  b.center = {2, 0, 0};
  b.node().setLocalRotation(engine::math::fromEuler({0, 90, 0}));
  // The offset moves the centre from 6 to 4, and half an edge less gives 3.5.
  EXPECT_NEAR(castForward()->distance, 3.5f, 1e-4);
}

// A head standing in a trigger (an info point it has just glided into) must still see past it.
TEST_F(RaycastTest, RayFromInsideABoxOrASpherePassesThroughIt) {
  BoxCollider& beyond = box("Beyond", {0, 0, 6});
  BoxCollider& around = box("Around", {0, 0, 0});
  // Reaches from -1 to 1 on each axis, so the origin lies well inside.
  around.size = {2, 2, 2};
  auto hit = castForward();
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &beyond);
  EXPECT_FLOAT_EQ(hit->distance, 5.5f);

  around.setEnabled(false);
  Node& ball = world.node("Ball");
  // The centre is about 0.14 from the origin, within the default radius of 0.5.
  ball.setLocalPosition({0, 0.1f, 0.1f});
  auto& sphere = ball.addComponent<SphereCollider>();
  sphere.isTrigger = true;
  hit = castForward();
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &beyond);

  // On the surface counts as inside; a shape merely touching the origin from in front still hides.
  ball.setLocalPosition({0, 0, 0.5f});
  EXPECT_EQ(castForward()->collider, &beyond);
  ball.setLocalPosition({0, 0, 0.5001f});
  // The surface now starts 0.0001 in front of the origin, so the sphere is hit again, trigger or
  // not.
  EXPECT_EQ(castForward()->collider, &sphere);
}

TEST_F(RaycastTest, DirectionIsNormalisedAndZeroDirectionHitsNothing) {
  box("Target", {0, 0, 3});
  auto hit = engine::raycast(world.scene(), glm::vec3(0), glm::vec3(0, 0, 7), 10);
  ASSERT_TRUE(hit);
  // Distance is in world units: a direction of length 7 must not scale it.
  EXPECT_FLOAT_EQ(hit->distance, 2.5f);
  EXPECT_FALSE(engine::raycast(world.scene(), glm::vec3(0), glm::vec3(0), 10));
  EXPECT_FALSE(engine::raycast(world.scene(), glm::vec3(0), glm::vec3(NAN, 0, 1), 10));
}

}  // namespace

namespace {

// Shapes are cached between casts: a moved parent or a changed field must show in the next cast.
TEST_F(RaycastTest, SeesMovesAndResizesAfterAnEarlierCast) {
  Node& holder = world.node("Holder");
  BoxCollider& b = box("Box", {0, 0, 5}, &holder);
  // This first cast fills the cache; without it the checks below could not catch stale shapes.
  ASSERT_TRUE(castForward());
  EXPECT_NEAR(castForward()->distance, 4.5f, 1e-4f);
  holder.setLocalPosition({3, 0, 0});
  // The box now spans x from 2.5 to 3.5, clear of the ray.
  EXPECT_FALSE(castForward());
  // A width of 7 around x = 3 reaches back to -0.5, so the box covers the ray again.
  b.size = {7, 1, 1};
  ASSERT_TRUE(castForward());
  b.center = {0, 0, -2};
  ASSERT_TRUE(castForward());
  // The offset moves the centre from z = 5 to 3, so the near face is at 2.5.
  EXPECT_NEAR(castForward()->distance, 2.5f, 1e-4f);
}

}  // namespace

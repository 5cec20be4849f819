// The system's gaze ray: which gaze-teleport target it selects, and what it tells targets.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Scripts/GameManager.h"
#include "Scripts/GazeRaycast.h"
#include "Scripts/GazeTeleport.h"
#include "engine/core/Node.h"
#include "engine/math/Rotation.h"
#include "engine/physics/BoxCollider.h"
#include "tests/support/World.h"

using engine::Node;
using evacvr::GazeTeleport;

namespace {

// A head with the gaze ray at the origin, looking along +z; a rig; a scenario controller.
struct Stage {
  // Member order matters: the initialisers below call world.node(), and ray is added to head, so
  // world has to be constructed first. The frame step 0.25 is exact in binary, which lets timers
  // be compared with EXPECT_EQ.
  evacvr::test::World world{0.25f};
  evacvr::GameManager& gm = world.node("GameManager").addComponent<evacvr::GameManager>();
  Node& rig = world.node("Rig");
  Node& head = world.node("Head");
  evacvr::GazeRaycast& ray = head.addComponent<evacvr::GazeRaycast>();

  // A gaze-teleport target with a unit box at `pos`; far dwell so nothing glides unasked.
  GazeTeleport& target(const std::string& name, glm::vec3 pos, int number) {
    Node& n = world.node(name);
    n.setLocalPosition(pos);
    n.addComponent<engine::BoxCollider>();
    auto& t = n.addComponent<GazeTeleport>();
    t.arrow_number = number;
    t.parent_tr = &rig;
    t.gazeTime = 100;
    return t;
  }
  void look(float yaw) { head.setLocalRotation(engine::math::fromYawPitch(yaw, 0)); }
};

// gtest builds a new fixture for each test, so no node or recorded number carries over. Stage is a
// separate struct so that a test can also create further stages of its own.
struct GazeRaycastTest : ::testing::Test, Stage {};

TEST_F(GazeRaycastTest, MovingFromAToBResetsAAndRecordsBOnce) {
  auto& a = target("A", {0, 0, 5}, 1);
  auto& b = target("B", {5, 0, 0}, 2);
  world.frames(4);
  EXPECT_EQ(ray.target(), &a);
  EXPECT_TRUE(a.gazing);
  EXPECT_GT(a.timer, 0.0f) << "the target's own dwell runs";
  // Yaw 90 turns the +z view towards +x, where B stands.
  look(90);
  world.frames(4);
  EXPECT_EQ(ray.target(), &b);
  EXPECT_FALSE(a.gazing);
  EXPECT_EQ(a.timer, 0.0f);
  EXPECT_TRUE(b.gazing);
  // Eight frames ran, four on each target, yet there are only two entries: a number is recorded
  // when the selection changes, not on each frame.
  EXPECT_EQ(gm.arrow_order, (std::vector<int>{1, 2})) << "one entry per new target";
}

TEST_F(GazeRaycastTest, ALongLookActivatesOnceDwelledAndEntersOnce) {
  auto& a = target("A", {0, 0, 5}, 1);
  a.gazeTime = 2;
  a.moveDuration = 100;
  // A dwell of 2 takes 8 frames of 0.25, so ten frames pass it. The moveDuration of 100 keeps the
  // glide under way when isMoving is read.
  world.frames(10);
  EXPECT_TRUE(a.isMoving);
  EXPECT_EQ(gm.arrow_order, std::vector<int>{1});
}

TEST_F(GazeRaycastTest, LookingAwayAndBackRecordsAgain) {
  auto& a = target("A", {0, 0, 5}, 1);
  Node& wall = world.node("Plain");
  wall.setLocalPosition({-5, 0, 0});
  wall.addComponent<engine::BoxCollider>();
  for (float away : {90.0f, -90.0f}) {  // nothing, then a collider without a target
    world.frames(2);
    look(away);
    world.frames(2);
    EXPECT_EQ(ray.target(), nullptr);
    EXPECT_FALSE(a.gazing);
    EXPECT_EQ(a.timer, 0.0f);
    look(0);
  }
  // A is looked at three times: at the start of both loop passes and in this last frame. That
  // gives the three entries, and a timer of a single 0.25 step.
  world.frames(1);
  EXPECT_EQ(gm.arrow_order, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(a.timer, 0.25f) << "the dwell starts again from 0";
}

TEST_F(GazeRaycastTest, UnreachableTargetsSelectNothing) {
  struct Case {
    const char* name;
    std::function<void(Stage&)> build;
  };
  const Case cases[] = {
      {"beyond maxDistance",
       [](Stage& f) {
         f.target("Far", {0, 0, 11}, 1);
       }},
      {"maxDistance set shorter",
       [](Stage& f) {
         // The other tests select a target at this same spot with the default reach, so only the
         // shortened maxDistance can explain the miss.
         f.ray.maxDistance = 3;
         f.target("Near", {0, 0, 5}, 1);
       }},
      {"hidden by another collider",
       [](Stage& f) {
         f.target("Behind", {0, 0, 5}, 1);
         Node& wall = f.world.node("Wall");
         wall.setLocalPosition({0, 0, 3});
         wall.addComponent<engine::BoxCollider>();
       }},
      {"collider on a child",
       [](Stage& f) {
         Node& parent = f.world.node("Parent");
         parent.setLocalPosition({0, 0, 5});
         // The component sits on the parent and the collider on its child: a hit counts only for a
         // GazeTeleport on the node that was hit, and parents are not searched.
         auto& t = parent.addComponent<GazeTeleport>();
         t.parent_tr = &f.rig;
         f.world.node("Child", &parent).addComponent<engine::BoxCollider>();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own stage, because a collider left from an earlier case could block the
    // ray and hide a failure.
    Stage f;
    c.build(f);
    f.world.frames(3);
    EXPECT_EQ(f.ray.target(), nullptr);
    EXPECT_TRUE(f.gm.arrow_order.empty());
    for (auto* t : f.world.scene().findComponents<GazeTeleport>())
      EXPECT_FALSE(t->gazing);
  }
}

TEST_F(GazeRaycastTest, ADestroyedTargetIsForgotten) {
  auto& a = target("A", {0, 0, 5}, 1);
  world.frames(2);
  ASSERT_EQ(ray.target(), &a);
  // From here the reference a must not be used; only the ray's own pointer is checked.
  a.node().destroy();
  world.frames(3);  // ASan catches a write to the destroyed target here
  EXPECT_EQ(ray.target(), nullptr);
}

}  // namespace

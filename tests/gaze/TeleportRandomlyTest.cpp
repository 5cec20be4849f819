// Random relocation of a gaze target group, and the material switch it ends with.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "Scripts/CountTime.h"
#include "Scripts/GazeTeleport.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/World.h"

using engine::Node;

namespace {

// Places gaze targets as siblings under one group, triggers a relocation and checks what changed:
// the camera goes to the old target's place, the group moves to a random spot around the origin,
// the target hides and a sibling comes up. The random draws come from the application's generator,
// so a test can replay them from the same seed. spots holds the nodes in creation order, and its
// indices identify siblings in the checks.
struct TeleportRandomlyTest : ::testing::Test {
  evacvr::test::World world{0.25f};
  Node& camera = world.node("Camera");
  Node& group = world.node("Group");
  std::vector<Node*> spots;

  TeleportRandomlyTest() {
    camera.tag = "MainCamera";
    camera.addComponent<engine::Camera>();
    group.setLocalPosition({10, 0, 0});
  }
  std::vector<evacvr::GazeTeleport*> makeSpots(int n) {
    std::vector<evacvr::GazeTeleport*> out;
    for (int i = 0; i < n; ++i) {
      Node& s = world.node("Spot" + std::to_string(i), &group);
      s.setLocalPosition({float(i), 0, 1});
      spots.push_back(&s);
      out.push_back(&s.addComponent<evacvr::GazeTeleport>());
    }
    return out;
  }
  std::vector<int> activeSpots() const {
    std::vector<int> out;
    for (std::size_t i = 0; i < spots.size(); ++i)
      if (spots[i]->activeSelf()) out.push_back(int(i));
    return out;
  }
};

TEST_F(TeleportRandomlyTest, FollowsTheFourDrawsInOrder) {
  auto targets = makeSpots(4);
  world.frames(1);
  for (std::uint32_t seed : {7u, 1234u, 99u}) {
    SCOPED_TRACE(seed);
    // The previous seed's run left one spot hidden, so all are switched on again before the next.
    for (Node* s : spots)
      s->setActive(true);
    world.app.random.seed(seed);
    engine::Random replay(seed);
    // The step to the next sibling is drawn first. It has to be 1 to 3 here, as a step of 4 would
    // wrap round to the target itself.
    const int k = replay.range(1, 4);
    constexpr float pi = std::numbers::pi_v<float>;
    // Declarators in one declaration are evaluated left to right, so angle, distance and height
    // are drawn in that order. As arguments of a single call their order would be unspecified.
    const float a = replay.range(-pi, pi), d = replay.range(2.5f, 3.5f),
                h = replay.range(0.5f, 3.5f);
    // Has to be read before the call, because the spot moves along with its group. For the first
    // seed this is (11, 1.6, 1): group at 10 plus the spot's local (1, 0, 1), raised by 1.6.
    const glm::vec3 eye = spots[1]->position() + glm::vec3(0, 1.6f, 0);

    targets[1]->TeleportRandomly();

    EXPECT_EQ(camera.position(), eye) << "the camera moves before the group does";
    const glm::vec3 p = group.localPosition();
    EXPECT_FLOAT_EQ(p.x, std::cos(a) * d);
    EXPECT_FLOAT_EQ(p.y, h);
    EXPECT_FLOAT_EQ(p.z, std::sin(a) * d);
    EXPECT_FALSE(spots[1]->activeSelf());
    // With k = 3, for example, (1 + 3) % 4 picks spot 0.
    EXPECT_TRUE(spots[static_cast<std::size_t>((1 + k) % 4)]->activeSelf());
  }
}

TEST_F(TeleportRandomlyTest, EveryOtherSiblingComesUpAndNeverTheTargetItself) {
  auto targets = makeSpots(4);
  world.frames(1);
  std::set<int> chosen;
  for (int i = 0; i < 200; ++i) {
    // Only the target is active before each call, so the one spot active afterwards must be the
    // sibling that was chosen.
    for (Node* s : spots)
      s->setActive(false);
    spots[2]->setActive(true);
    targets[2]->TeleportRandomly();
    const auto active = activeSpots();
    ASSERT_EQ(active.size(), 1u);
    chosen.insert(active[0]);
    // The horizontal distance from the parent's origin is the drawn distance, whatever the angle;
    // the tolerance covers rounding in cos and sin.
    const float r = std::hypot(group.localPosition().x, group.localPosition().z);
    ASSERT_GE(r, 2.5f - 1e-4f);
    ASSERT_LE(r, 3.5f + 1e-4f);
  }
  EXPECT_EQ(chosen, (std::set<int>{0, 1, 3}));
}

TEST_F(TeleportRandomlyTest, ALoneTargetHidesItself) {
  auto targets = makeSpots(1);
  world.frames(1);
  targets[0]->TeleportRandomly();
  EXPECT_FALSE(spots[0]->activeSelf());
  // Group at (10, 0, 0) plus the spot's local (0, 0, 1), raised by 1.6.
  EXPECT_EQ(camera.position(), glm::vec3(10, 1.6f, 1));
  EXPECT_NE(group.localPosition(), glm::vec3(10, 0, 0));
}

TEST_F(TeleportRandomlyTest, ATopLevelTargetMovesNothing) {
  Node& spot = world.node("Loose");
  spot.setLocalPosition({1, 0, 0});
  auto& t = spot.addComponent<evacvr::CountTime>();
  world.frames(1);
  t.TeleportRandomly();
  EXPECT_TRUE(spot.activeSelf());
  EXPECT_EQ(camera.position(), glm::vec3(0));
  // The scene root must not be taken for a group and moved.
  EXPECT_EQ(world.scene().root().localPosition(), glm::vec3(0));
  EXPECT_TRUE(world.logged(
      "TeleportRandomly on Loose: the target has no parent object to relocate; nothing is moved"));
}

TEST_F(TeleportRandomlyTest, MaterialSwitchActsOnlyWithBothMaterials) {
  engine::Material inactive, gazed, authored;
  struct Case {
    engine::Material* inactive;
    engine::Material* gazed;
    engine::Material* expected;
  };
  for (Case c : {Case{&inactive, &gazed, &inactive}, Case{&inactive, nullptr, &authored},
                 Case{nullptr, &gazed, &authored}}) {
    // No camera is added here, so the material switch has to work without a view to move.
    evacvr::test::World w{0.25f};
    Node& g = w.node("Group");
    Node& plan = w.node("Plan", &g);
    auto& r = plan.addComponent<engine::MeshRenderer>();
    r.material = &authored;
    auto& t = plan.addComponent<evacvr::CountTime>();
    t.InactiveMaterial = c.inactive;
    t.GazedAtMaterial = c.gazed;
    w.frames(1);
    EXPECT_EQ(r.material, c.expected) << "at first activation";
    // Starts from the gazed material so that a switch to the inactive one on leaving would show.
    r.material = &gazed;
    t.OnGazeEnter();
    w.frames(1);
    t.OnGazeExit();
    EXPECT_EQ(r.material, &gazed) << "gaze does not switch the look";
    // Back to the authored look, so that an inactive material found below can only come from the
    // relocation.
    r.material = &authored;
    t.TeleportRandomly();
    EXPECT_EQ(r.material, c.expected) << "after relocation";
  }
}

}  // namespace

// The participant's body as the VR scenes (1, 2, 3) place it: the avatar behind the head turning
// with the heading, the hands in front closing with their controls, neither ever in the gaze's way
// nor moving the body that meets the trigger volumes; and in scene 2 the time-out carrying it all.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "HandController/ControllerHandsManager.h"
#include "HandController/HandPose.h"
#include "Scripts/Avatar Scripts/AvatarRotate.h"
#include "Scripts/Avatar Scripts/WalkCycle.h"
#include "Scripts/GameManager.h"
#include "Scripts/GazeTeleport.h"
#include "Scripts/Record.h"
#include "app/AppSetup.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/input/InputActions.h"
#include "engine/math/Rotation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Raycast.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vr/GazePointer.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/World.h"

using evacvr::test::World;

namespace {

constexpr float kBehind = 0.15f;  // how far the figure stands behind the eyes

// A scene chosen by its index, with short ways to turn the head, read the gaze and work the input
// actions. Turning the head changes only its rotation; what follows it or is computed from it
// needs a frame to catch up.
struct SceneWorld : evacvr::test::SceneWorld {
  explicit SceneWorld(int index) : evacvr::test::SceneWorld(index) {}
  engine::Node& head() { return named("Head"); }
  // The one node that follows the head.
  engine::Node& figure() {
    std::vector<engine::Node*> found;
    scene().forEachNode([&](engine::Node& n) {
      if (n.getComponent<evacvr::AvatarRotate>()) found.push_back(&n);
    });
    // Throws with the number found, so a scene with no figure, or with two, fails the test at once
    // and is not tested on whichever came first.
    if (found.size() != 1)
      throw std::runtime_error("AvatarRotate on " + std::to_string(found.size()));
    return *found.front();
  }
  void look(float yaw, float pitch) { head().setRotation(engine::math::fromYawPitch(yaw, pitch)); }
  // Aims from where the head is now, so it has to be called again if the head or the target moves.
  void lookAt(glm::vec3 at) {
    head().setRotation(engine::math::lookRotation(at - head().position()));
  }
  // The result belongs to the last frame run: turn the head, run a frame, then ask. It may be null
  // when the gaze rests on nothing.
  engine::Node* gazed() { return head().getComponent<engine::GazePointer>()->currentObject(); }
  // Actions are performed and cancelled directly, so no controller is needed.
  engine::InputAction& action(const char* name) {
    return app.state<engine::InputActions>().action(name);
  }
};

// Climbs from n through its parents; root counts as within itself. A null n gives false, so the
// result of gazed() can be passed in unchecked.
bool within(const engine::Node* n, const engine::Node& root) {
  for (; n; n = n->parent())
    if (n == &root) return true;
  return false;
}

// Visits the node itself before its children, at any depth.
void forSubtree(engine::Node& n, const std::function<void(engine::Node&)>& fn) {
  fn(n);
  for (engine::Node* c : n.children())
    forSubtree(*c, fn);
}

// Euler angles come back in 0..360, so a bend of -10 would read as 350; this brings it back to
// -10.
float bendOf(const engine::Node& n) {
  const float x = engine::math::toEuler(n.localRotation()).x;
  return x > 180 ? x - 360 : x;
}

// Drops the height, so that distances and directions are measured on the ground plane.
glm::vec2 flat(glm::vec3 v) {
  return {v.x, v.z};
}

// The parameter is the index of the scene, and each test below runs once for each of them.
class VrScene : public testing::TestWithParam<int> {};

TEST_P(VrScene, TheFigureTrailsTheHeadingAndTheHandsStayInFront) {
  SceneWorld w(GetParam());
  engine::Node& figure = w.figure();
  EXPECT_EQ(figure.getComponent<evacvr::AvatarRotate>()->cameraTransform, &w.head());
  auto* walk = figure.getComponent<evacvr::WalkCycle>();
  ASSERT_TRUE(walk);
  // The limbs swing by the animator the scene's walking (and the time-out's halt) is told to.
  EXPECT_EQ(walk->animator, w.named("avatar").getComponent<engine::Animator>());
  // Asserted, not just expected, because the loop below indexes both entries of each list.
  ASSERT_EQ(walk->limbsA.size(), 2u);
  ASSERT_EQ(walk->limbsB.size(), 2u);
  for (auto* limb : {walk->limbsA[0], walk->limbsA[1], walk->limbsB[0], walk->limbsB[1]})
    EXPECT_TRUE(limb && within(limb, figure));

  // Whatever meets the trigger volumes stays where the rig put it, whichever way the head turns.
  std::vector<std::pair<engine::Node*, glm::vec3>> bodies;
  // Positions are noted before the head turns for the first time, as the reference for the check
  // at the end.
  w.scene().forEachNode([&](engine::Node& n) {
    if (n.getComponent<engine::Rigidbody>()) bodies.emplace_back(&n, n.position());
  });
  const float figureY = figure.position().y;
  for (float yaw : {0.0f, 90.0f, 200.0f, -45.0f}) {
    w.look(yaw, -20);
    // Gives what follows the head time to take up the new direction before it is measured.
    w.frames(2);
    const float r = glm::radians(yaw);
    // Yaw 0 faces +z, with +x to the right. At 90 degrees the heading is (1, 0) and the right is
    // (0, -1).
    const glm::vec2 heading{std::sin(r), std::cos(r)}, right{std::cos(r), -std::sin(r)};
    const glm::vec2 eyes = flat(w.head().position());
    EXPECT_NEAR(glm::distance(flat(figure.position()), eyes - heading * kBehind), 0, 1e-3) << yaw;
    EXPECT_FLOAT_EQ(figure.position().y, figureY);
    for (const char* name : {"LeftHand", "RightHand"}) {
      const glm::vec3 hand = w.named(name).position() - w.head().position();
      // The hand's offset from the head is projected on the heading, which gives how far in front
      // it is whatever the yaw. Projecting it on the right vector below gives the side, negative
      // for the left hand.
      EXPECT_GT(glm::dot(flat(hand), heading), 0.3f) << name << " at yaw " << yaw;
      EXPECT_LT(hand.y, -0.3f) << name << " is not below the eyes";
      const float side = glm::dot(flat(hand), right);
      EXPECT_TRUE(name[0] == 'L' ? side < -0.1f : side > 0.1f) << name << " at yaw " << yaw;
    }
  }
  // Compared exactly: these nodes must not have moved at all, not even by a rounding error.
  for (const auto& [body, at] : bodies)
    EXPECT_EQ(body->position(), at) << body->path() << " moved with the head";
}

TEST_P(VrScene, TheGazePassesThroughTheBodyAndTheHands) {
  SceneWorld w(GetParam());
  engine::Node& figure = w.figure();
  // Goes through the whole subtree, since a collider on a single limb would be enough to stop a
  // ray.
  forSubtree(figure, [&](engine::Node& n) {
    EXPECT_FALSE(n.getComponent<engine::Collider>()) << n.path() << " could stop the gaze";
  });
  EXPECT_EQ(figure.layer, engine::kIgnoreRaycastLayer);
  for (const std::string side : {"Left", "Right"}) {
    EXPECT_EQ(w.named(side + "Hand").layer, engine::kIgnoreRaycastLayer) << side;
    for (const char* part : {"Palm", "Index", "Little"}) {
      // Looks straight at the part, the direction most likely to hit it, and then runs a frame so
      // that the pointer casts along the new line. The path in the failure message is read only if
      // the check fails, and then the gazed node is not null.
      w.lookAt(w.named(side + part).position());
      w.frames(1);
      EXPECT_FALSE(within(w.gazed(), figure)) << "the gaze stopped on " << w.gazed()->path();
    }
  }
  w.look(0, -80);
  w.frames(1);
  EXPECT_FALSE(within(w.gazed(), figure));
}

TEST_P(VrScene, EachHandClosesItsFingersByItsOwnControls) {
  SceneWorld w(GetParam());
  const struct {
    const char* side;
    const char* trigger;
    const char* grip;
  } hands[] = {{"Left", "LeftTrigger", "LeftGrip"}, {"Right", "RightTrigger", "RightGrip"}};
  for (const auto& h : hands) {
    const std::string side = h.side;
    auto* manager = w.named(side + "Hand").getComponent<evacvr::ControllerHandsManager>();
    ASSERT_TRUE(manager && manager->handAnimator) << side;
    auto* pose = w.named(side + "Hand").getComponent<evacvr::HandPose>();
    ASSERT_TRUE(pose) << side;
    // The manager writes the parameters and the pose reads them, so the fingers move only if both
    // hold the same animator.
    EXPECT_EQ(pose->animator, manager->handAnimator) << side;
    // Taken from the scene, so the expected bends follow it if the authored angle changes.
    const float closed = pose->closedDegrees;
    EXPECT_GE(closed, 60.0f) << "a press should show";
    auto bends = [&] {
      // The order, index finger first, is the one in which the expected bends below are listed.
      return std::vector<float>{bendOf(w.named(side + "Index")), bendOf(w.named(side + "Middle")),
                                bendOf(w.named(side + "Ring")), bendOf(w.named(side + "Little"))};
    };
    auto expectBends = [&](std::vector<float> want, const char* when) {
      const auto got = bends();
      for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-2) << side << " finger " << i << " " << when;
    };

    w.action(h.trigger).perform(1);
    // The action sets the animator's parameter, and the fingers take their bend from it when the
    // frame runs.
    w.frames(1);
    expectBends({closed, 0, 0, 0}, "with the trigger pressed");
    // The trigger is still held, so the index finger must stay closed while the other three go
    // halfway: 40 degrees for a closed angle of 80.
    w.action(h.grip).perform(0.5f);
    w.frames(1);
    expectBends({closed, closed / 2, closed / 2, closed / 2}, "with the grip half pressed");
    // Both controls are let go before the frame, and all four fingers must be open again after it.
    w.action(h.trigger).cancel(0);
    w.action(h.grip).cancel(0);
    w.frames(1);
    expectBends({0, 0, 0, 0}, "released");
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, VrScene, testing::Values(1, 2, 3),
                         [](const testing::TestParamInfo<int>& i) {
                           // Names the instances scene1 to scene3, so a failure shows the scene
                           // and not a running number.
                           return "scene" + std::to_string(i.param);
                         });

TEST(EvacuationBody, TheTimeOutCarriesTheWholeRigAndTheNextGlideLandsOnItsSpot) {
  SceneWorld w(2);
  auto& gm = *w.named("GameManager").getComponent<evacvr::GameManager>();
  // The rig is what every glide moves, so it is what the time-out moves too.
  ASSERT_EQ(gm.avatar, &w.named("Rig"));
  ASSERT_EQ(gm.playerCamera, &w.head());
  ASSERT_TRUE(gm.teleport_point);
  // The teleport clock at its deadline in the next frame.
  gm.start_tel_timer = true;
  // Sets the clock's start so that total_time - zero_tel already equals teleport_time. With a
  // total of 100 and a teleport time of 30, the start would be 70.
  gm.zero_tel = static_cast<float>(gm.total_time - gm.teleport_time);
  ASSERT_TRUE(w.runUntil([&] { return w.logged("Time's up! Teleporting..."); }, 60));
  // One more frame lets the parts that follow the rig take up their new places before they are
  // measured.
  w.frames(1);

  const glm::vec2 point = flat(gm.teleport_point->position());
  // Rig, body and manager must all stand on the point. Had one stayed behind, the offset would
  // remain in each later glide.
  for (const char* part : {"Rig", "avatar", "GameManager"})
    EXPECT_NEAR(glm::distance(flat(w.named(part).position()), point), 0, 1e-3) << part;
  EXPECT_NEAR(glm::distance(flat(w.head().position()), point), 0, 1e-3);
  EXPECT_NEAR(w.head().position().y, 1.6f, 1e-3);
  // The camera faces the teleport point's way; the figure stands behind it there.
  const glm::vec3 f = w.head().forward();
  // Flattened and brought back to length 1, so that a pitch of the camera does not shorten the
  // distance to the figure.
  const glm::vec2 heading = glm::normalize(glm::vec2{f.x, f.z});
  EXPECT_NEAR(glm::distance(flat(w.figure().position()), point - heading * kBehind), 0, 1e-3);

  // A spot still live beside the point: head and body land on it, not off by the jump.
  engine::Node& spot = w.named("Arrow83");
  // Clicks the spot directly, without turning the gaze to it first.
  spot.getComponent<evacvr::GazeTeleport>()->OnGazeClick();
  // Long enough for the glide to finish; the head and the manager are then compared with the spot
  // itself.
  w.runFor(1.6);
  const glm::vec2 at = flat(spot.position());
  EXPECT_NEAR(glm::distance(flat(w.head().position()), at), 0, 1e-3);
  EXPECT_NEAR(glm::distance(flat(w.named("GameManager").position()), at), 0, 1e-3);
}

}  // namespace

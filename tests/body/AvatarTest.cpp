// The avatar body behind the head camera, and the rigid body turned to the head's heading.
#include <gtest/gtest.h>

#include <cmath>

#include "Scripts/Avatar Scripts/AvatarRotate.h"
#include "Scripts/Avatar Scripts/Body_Rotation.h"
#include "Scripts/Rotate_Lock.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/math/Rotation.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/World.h"

using engine::math::fromEuler;
using evacvr::AvatarRotate;
using evacvr::Body_Rotation;
using evacvr::Rotate_Lock;
using evacvr::test::World;

namespace {

constexpr float kEps = 1e-4f;
const glm::vec3 kHead{1.0f, 1.7f, 2.0f};
// Far from the head on x and z, so a body that was never moved cannot be mistaken for one placed
// behind the head. The y value is the height that must be kept.
const glm::vec3 kParked{9.0f, 0.5f, 9.0f};

void expectNear(glm::vec3 a, glm::vec3 b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, kEps) << what;
  EXPECT_NEAR(a.y, b.y, kEps) << what;
  EXPECT_NEAR(a.z, b.z, kEps) << what;
}

// Same orientation, whichever sign the quaternion carries.
void expectSameRotation(glm::quat a, glm::quat b, const std::string& what) {
  // q and -q turn a node the same way, so their dot product may be 1 or -1 for equal rotations.
  // Comparing the components one by one would fail on the sign alone.
  EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, kEps) << what;
}

// The point d behind the head on the ground plane, at height y. Yaw 0 faces +z and yaw 90 faces
// +x, so the offsets are -d on z and -d on x.
glm::vec3 behind(glm::vec3 head, float yawDeg, float d, float y) {
  const float r = yawDeg * engine::math::kDeg2Rad;
  return {head.x - std::sin(r) * d, y, head.z - std::cos(r) * d};
}

// The node references are bound from the world, so w has to be declared before them: members are
// initialised in declaration order.
struct Rig {
  World w;
  engine::Node& head;
  engine::Node& body;
  Rig() : head(w.node("Head")), body(w.node("Body")) {
    head.setPosition(kHead);
    body.setPosition(kParked);
  }
  void look(float yaw, float pitchUp, float roll = 0) {
    // A positive Euler x tilts the head down, hence the minus sign: look(30, -70) looks 70 degrees
    // down.
    head.setRotation(fromEuler({-pitchUp, yaw, roll}));
  }
};

AvatarRotate& avatar(Rig& r) {
  auto& a = r.body.addComponent<AvatarRotate>();
  a.cameraTransform = &r.head;
  return a;
}

TEST(AvatarRotate, StandsBehindTheHeadingFacingItAtItsOwnHeight) {
  struct Case {
    float yaw;
    glm::vec3 expected;
  };
  // +z and +x: the two placements the body is checked against by eye in the scenes.
  const Case cases[] = {{0, {kHead.x, kParked.y, kHead.z - 0.2f}},
                        {90, {kHead.x - 0.2f, kParked.y, kHead.z}},
                        {225, behind(kHead, 225, 0.2f, kParked.y)}};
  // Each case gets a new rig, so a placement left by the previous yaw cannot pass for a correct
  // one. At yaw 225 both offsets change sign and the body stands near x 1.14, z 2.14.
  for (const Case& c : cases) {
    Rig r;
    avatar(r);
    // The head also looks 10 degrees up, and the expected rotation has yaw alone: the body must
    // not tilt with the head.
    r.look(c.yaw, 10);
    r.w.frames(1);
    const std::string what = "yaw " + std::to_string(c.yaw);
    expectNear(r.body.position(), c.expected, what);
    expectSameRotation(r.body.rotation(), fromEuler({0, c.yaw, 0}), what);
  }
}

TEST(AvatarRotate, FreezesOnlyBeyondThePitchLimits) {
  struct Case {
    float pitchUp;
    bool follows;
  };
  // The limits themselves still follow: 60 down and 80 up move the body, 61 and 81 freeze it.
  const Case cases[] = {{-60, true},  {80, true},   {-59, true}, {0, true},
                        {-61, false}, {-70, false}, {81, false}, {90, false}};
  for (const Case& c : cases) {
    Rig r;
    avatar(r);
    const glm::quat before = r.body.rotation();
    r.look(30, c.pitchUp);
    r.w.frames(1);
    const std::string what = "pitch " + std::to_string(c.pitchUp);
    if (c.follows) {
      expectNear(r.body.position(), behind(kHead, 30, 0.2f, kParked.y), what);
      expectSameRotation(r.body.rotation(), fromEuler({0, 30, 0}), what);
    } else {
      // The body has not followed in this rig yet, so frozen means still at its starting place.
      expectNear(r.body.position(), kParked, what);
      expectSameRotation(r.body.rotation(), before, what);
    }
  }
}

TEST(AvatarRotate, KeepsItsLastPlacementWhileLookingDownAtTheBody) {
  Rig r;
  avatar(r);
  r.look(45, 0);
  r.w.frames(1);
  const glm::vec3 placed = r.body.position();
  r.look(120, -70);
  // The head moves as well as turns, so a freeze that held back only the rotation or only the
  // position would be caught.
  r.head.setPosition(kHead + glm::vec3(0.5f, 0, 0.5f));
  r.w.frames(3);
  expectNear(r.body.position(), placed, "frozen while looking down");
  expectSameRotation(r.body.rotation(), fromEuler({0, 45, 0}), "frozen while looking down");
  // Back within the limits, the body takes up the new heading and the new head position in a
  // single frame.
  r.look(120, -20);
  r.w.frames(1);
  expectNear(r.body.position(), behind(kHead + glm::vec3(0.5f, 0, 0.5f), 120, 0.2f, kParked.y),
             "follows again");
}

TEST(AvatarRotate, WithoutACameraStaysPut) {
  Rig r;
  r.body.addComponent<AvatarRotate>();
  r.w.frames(2);
  expectNear(r.body.position(), kParked, "no camera");
}

TEST(BodyRotation, FollowsAtEveryPitchWithTheEulerHeading) {
  // Straight down the forward vector has no heading; the Euler decomposition still gives one, with
  // the roll folded into it. Past the vertical (pitch 100 up) it reads as the opposite heading.
  struct Case {
    float pitchUp;
    float heading;
  };
  // The head has yaw 30 and roll 15. Straight down, yaw and roll turn about the same axis, so the
  // heading becomes 30 - 15 = 15. At 100 up the head has tipped over backwards and the heading
  // reads 30 + 180 = 210. At -70 and 79 the roll has no effect.
  const Case cases[] = {{0, 30}, {-70, 30}, {79, 30}, {-90, 15}, {100, 210}};
  for (const Case& c : cases) {
    Rig r;
    auto& b = r.body.addComponent<Body_Rotation>();
    b.cameraTransform = &r.head;
    r.look(30, c.pitchUp, 15);
    r.w.frames(1);
    const std::string what = "pitch " + std::to_string(c.pitchUp);
    // This body stands 0.3 behind the head, where AvatarRotate uses 0.2.
    expectNear(r.body.position(), behind(kHead, c.heading, 0.3f, kParked.y), what);
    expectSameRotation(r.body.rotation(), fromEuler({0, c.heading, 0}), what);
  }
}

TEST(AvatarBodies, NeverChangeTheirOwnHeight) {
  Rig r;
  auto& a = avatar(r);
  auto& other = r.w.node("Other");
  // A height below zero and unlike the first body's shows that each body keeps its own y.
  other.setPosition({0, -0.25f, 0});
  other.addComponent<Body_Rotation>().cameraTransform = &r.head;
  for (float headY : {5.0f, -3.0f, 1.7f}) {
    r.head.setPosition({kHead.x, headY, kHead.z});
    r.look(60, 0);
    r.w.frames(1);
    EXPECT_FLOAT_EQ(r.body.position().y, kParked.y) << headY;
    EXPECT_FLOAT_EQ(other.position().y, -0.25f) << headY;
    // The distance is read from the component, so this holds if its default changes. Only x is
    // compared, so the height passed is arbitrary.
    EXPECT_NEAR(r.body.position().x, behind(kHead, 60, a.followDistance, 0).x, kEps);
  }
}

TEST(RotateLock, AsksTheRigidBodyForTheHeadsYawEveryPhysicsStep) {
  World w{0.02f};  // one physics step per frame
  auto& head = w.node("Head");
  auto& body = w.node("Body");
  auto& rb = body.addComponent<engine::Rigidbody>();
  auto& lock = body.addComponent<Rotate_Lock>();
  lock.mainCamera = &head;

  // The request goes through the body, not straight onto the node.
  head.setRotation(fromEuler({20, -90, 10}));
  // Called by hand, without a frame, so the request can be seen before a physics step uses it up.
  lock.fixedUpdate();
  ASSERT_TRUE(rb.pendingRotation().has_value());
  // Yaw -90 and 270 are the same heading. The head's pitch of 20 and roll of 10 must not reach the
  // body.
  expectSameRotation(*rb.pendingRotation(), fromEuler({0, 270, 0}), "pending yaw only");
  expectSameRotation(body.rotation(), glm::quat(1, 0, 0, 0), "node untouched until the step");

  for (float yaw : {270.0f, 10.0f, 135.0f}) {
    // Pitch and roll stay non-zero here too, so the result after the step is also checked to be
    // yaw alone.
    head.setRotation(fromEuler({-30, yaw, 5}));
    w.frames(1);
    expectSameRotation(body.rotation(), fromEuler({0, yaw, 0}), "after the step");
  }
}

TEST(RotateLock, WithoutARigidBodyWarnsOnceAndDoesNothing) {
  World w{0.02f};
  auto& head = w.node("Head");
  head.setRotation(fromEuler({0, 90, 0}));
  auto& body = w.node("Body");
  body.addComponent<Rotate_Lock>().mainCamera = &head;
  // Three frames give the component several chances to warn, yet the log must end up with a single
  // line.
  w.frames(3);
  EXPECT_TRUE(w.logged("Rotate_Lock on Body has no Rigidbody to turn"));
  EXPECT_EQ(w.logTexts().size(), 1u);
  // Without a rigid body the node must not be turned directly instead.
  expectSameRotation(body.rotation(), glm::quat(1, 0, 0, 0), "no body to turn");
}

}  // namespace

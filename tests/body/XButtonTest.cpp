// A control trailing the view: easing towards a point ahead of the head, facing away from it.
#include <gtest/gtest.h>

#include <cmath>

#include "Scripts/XButton.h"
#include "engine/core/Node.h"
#include "engine/math/Rotation.h"
#include "tests/support/World.h"

using evacvr::XButton;
using evacvr::test::World;

namespace {

// Checks how XButton moves and turns a node that follows a head node. Each rig fixes the frame
// time, so the expected position can be worked out exactly from the distance, the height offset
// and the two speeds. In a frame the control first moves part of the way to its target and then
// turns to face away from the eye. Further tests let it settle, follow a turned head, and meet a
// missing camera or a zero distance.
constexpr float kEps = 1e-4f;
const glm::vec3 kEye{0, 1.6f, 0};

void expectNear(glm::vec3 a, glm::vec3 b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, kEps) << what;
  EXPECT_NEAR(a.y, b.y, kEps) << what;
  EXPECT_NEAR(a.z, b.z, kEps) << what;
}

// The frame time goes to the world, and each frame advances by it. Distance, offset and speeds
// keep their defaults unless a test changes them.
struct Rig {
  World w;
  engine::Node& head = w.node("Head");
  engine::Node& control = w.node("Skip");
  XButton& x = control.addComponent<XButton>();

  explicit Rig(float dt) : w(dt) {
    head.setPosition(kEye);
    control.setPosition({1, 0, 0});
    x.playerCamera = &head;
  }
};

TEST(XButton, CoversTheFrameTimeFractionOfTheWayAndJumpsFromAFifthOfASecond) {
  struct Case {
    float dt;
    float k;         // position fraction: dt * 5, at most 1
    float turnPart;  // rotation factor: dt * 8, at most 1
  };
  // At dt 0.125 the control covers 0.625 of the way from (1, 0, 0) to (0, 1.6, 2) and lands on
  // (0.375, 1, 1.25). At 0.5 the product is 2.5 and is held at 1, so it lands on the target
  // without passing it.
  const Case cases[] = {
      {1.0f / 60, 1.0f / 12, 8.0f / 60}, {0.125f, 0.625f, 1}, {0.2f, 1, 1}, {0.5f, 1, 1}};
  for (const Case& c : cases) {
    Rig r{c.dt};
    const glm::vec3 start = r.control.position();
    const glm::vec3 target = kEye + glm::vec3(0, 0, 2);
    r.w.frames(1);
    const std::string what = "dt " + std::to_string(c.dt);
    const glm::vec3 moved = start + (target - start) * c.k;
    expectNear(r.x.target(), target, what);
    expectNear(r.control.position(), moved, what);
    // The facing is taken from the position after the move, so turning before moving would fail
    // here.
    const glm::quat facing = engine::math::lookRotation(moved - kEye);
    const glm::quat expected = engine::math::slerp(glm::quat(1, 0, 0, 0), facing, c.turnPart);
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(r.control.rotation(), expected)), 1.0f, kEps) << what;
  }
}

TEST(XButton, SettlesOnTheTiltedLineOfSightPlusTheHeightOffset) {
  Rig r{1.0f / 60};
  r.x.heightOffset = 0.5f;
  r.head.setRotation(engine::math::fromYawPitch(40, 30));
  // Each frame leaves 11/12 of the distance, so after 300 frames the rest is far below the
  // tolerance.
  r.w.runFor(5);
  const glm::vec3 target = kEye + r.head.forward() * 2.0f + glm::vec3(0, 0.5f, 0);
  expectNear(r.control.position(), target, "settled");
  // Faces along the line from the eye through it, so its front points away from the participant.
  const glm::vec3 away = glm::normalize(target - kEye);
  EXPECT_NEAR(glm::dot(r.control.forward(), away), 1.0f, kEps);
}

TEST(XButton, ReachesANewPointGraduallyWithoutOvershooting) {
  Rig r{1.0f / 60};
  r.w.runFor(5);
  const glm::vec3 from = r.control.position();
  r.head.setRotation(engine::math::fromYawPitch(90, 0));
  const glm::vec3 to = kEye + glm::vec3(2, 0, 0);
  float left = glm::length(to - from);
  // From about 2.83 away, 120 frames leave roughly 0.00008, within the 0.001 allowed at the end.
  for (int frame = 0; frame < 120; ++frame) {
    r.w.frames(1);
    const glm::vec3 p = r.control.position();
    const float now = glm::length(to - p);
    ASSERT_LT(now, left) << "frame " << frame;
    // Still on the straight way there, short of the end.
    ASSERT_GT(glm::dot(to - p, to - from), 0.0f) << "frame " << frame;
    // The cross product is zero only while the way covered is parallel to the whole way.
    ASSERT_NEAR(glm::length(glm::cross(p - from, to - from)), 0.0f, 1e-3f) << "frame " << frame;
    // The front keeps pointing away from the participant while catching up.
    ASSERT_GT(glm::dot(r.control.forward(), p - kEye), 0.0f) << "frame " << frame;
    if (frame == 0) {
      EXPECT_GT(now, 1.0f) << "not there in one frame";
    }
    left = now;
  }
  EXPECT_LT(glm::length(to - r.control.position()), 1e-3f) << "arrived";
}

TEST(XButton, WithoutACameraNeverMoves) {
  // At 0.2 seconds a working control would arrive in a single frame, so standing still cannot be
  // mistaken for slow easing.
  Rig r{0.2f};
  r.x.playerCamera = nullptr;
  const glm::quat turned = engine::math::fromEuler({0, 33, 0});
  r.control.setRotation(turned);
  r.w.frames(5);
  expectNear(r.control.position(), {1, 0, 0}, "no camera");
  EXPECT_NEAR(std::abs(glm::dot(r.control.rotation(), turned)), 1.0f, kEps);
}

TEST(XButton, AtTheCameraItselfKeepsItsRotation) {
  Rig r{0.2f};
  // The target is now the eye itself, reached in the first frame. The line from eye to control
  // then has no length and gives no direction to face, so the rotation must stay as it was.
  r.x.distance = 0;
  const glm::quat turned = engine::math::fromEuler({0, 33, 0});
  r.control.setRotation(turned);
  r.w.frames(2);
  expectNear(r.control.position(), kEye, "on the eye");
  EXPECT_NEAR(std::abs(glm::dot(r.control.rotation(), turned)), 1.0f, kEps);
}

}  // namespace

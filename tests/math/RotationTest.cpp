// Rotation helpers against values worked out by hand.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/math/Rotation.h"

namespace m = engine::math;

namespace {

// Compares each component against an absolute tolerance, so a failure names the axis that is off.
void expectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Forward is +z and right is +x. A yaw of 30 degrees gives (sin 30, 0, cos 30), about (0.5, 0,
// 0.866).
TEST(Rotation, YawTurnsForwardToTheRight) {
  expectNear(m::fromEuler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
  expectNear(m::fromEuler({0, 30, 0}) * glm::vec3(0, 0, 1),
             {std::sin(30 * m::kDeg2Rad), 0, std::cos(30 * m::kDeg2Rad)});
}

// The two constructors take pitch with opposite signs: Euler x of 70 and fromYawPitch pitch of -70
// both look down.
TEST(Rotation, PositivePitchLooksDown) {
  const glm::vec3 f = m::fromEuler({70, 0, 0}) * glm::vec3(0, 0, 1);
  EXPECT_NEAR(f.y, -std::sin(70 * m::kDeg2Rad), 1e-5f);
  EXPECT_NEAR(m::toEuler(m::fromEuler({70, 0, 0})).x, 70, 1e-3f);
  EXPECT_NEAR(m::toEuler(m::fromYawPitch(0, -70)).x, 70, 1e-3f) << "pitch -70 looks down";
}

TEST(Rotation, EulerRoundTripsInZXYOrder) {
  struct Case {
    glm::vec3 in;
  } cases[] = {{{10, 20, 30}}, {{350, 200, 5}}, {{45, 0, 90}}, {{0, 359, 0}}, {{80, 120, 170}}};
  for (const auto& c : cases) {
    const glm::vec3 out = m::toEuler(m::fromEuler(c.in));
    // Compare rotations, not angles: two angle triples can name one rotation.
    const glm::quat a = m::fromEuler(c.in), b = m::fromEuler(out);
    // q and -q are the same rotation, so a dot product of -1 counts as equal too.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << c.in.x << "," << c.in.y << "," << c.in.z;
    for (float v : {out.x, out.y, out.z}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 360.0f);
    }
  }
  // Pitch 10 is far from the poles at 90 degrees, so here the angles themselves must come back.
  expectNear(m::toEuler(m::fromEuler({10, 20, 30})), {10, 20, 30}, 1e-3f);
}

TEST(Rotation, ZIsAppliedFirstThenXThenY) {
  // Roll 90 then yaw 90: the right axis ends up pointing up? Work it out: Rz(90) maps x to y;
  // Rx(0) keeps it; Ry(90) keeps y. So x -> y.
  expectNear(m::fromEuler({0, 90, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
  // Pitch 90 then yaw 90: forward goes down (Rx), and stays down under Ry.
  expectNear(m::fromEuler({90, 90, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
}

TEST(Rotation, LookRotationMapsForwardAndKeepsUp) {
  const glm::quat q = m::lookRotation({1, 0, 0});
  expectNear(q * glm::vec3(0, 0, 1), {1, 0, 0});
  expectNear(q * glm::vec3(0, 1, 0), {0, 1, 0});
  const glm::vec3 dir = glm::normalize(glm::vec3(1, -1, 2));
  expectNear(m::lookRotation(dir) * glm::vec3(0, 0, 1), dir);
  EXPECT_NEAR(m::toEuler(m::lookRotation({0, 0, 1})).y, 0.0f, 1e-4f);
  // Straight up is parallel to the up axis, so no sideways axis follows from the two. Forward must
  // still be mapped exactly, and the zero vector below gives the identity.
  expectNear(m::lookRotation({0, 1, 0}) * glm::vec3(0, 0, 1), {0, 1, 0});
  const glm::quat id = m::lookRotation({0, 0, 0});
  EXPECT_FLOAT_EQ(id.w, 1.0f);
}

// 10 and 350 degrees lie 20 apart through 0, so halfway is 0 and not 180. Factors 2 and -1 stop at
// the ends, 350 and 10.
TEST(Rotation, SlerpClampsAndTakesTheShorterArc) {
  const glm::quat a = m::fromEuler({0, 10, 0});
  const glm::quat b = m::fromEuler({0, 350, 0});
  EXPECT_NEAR(m::toEuler(m::slerp(a, b, 0.5f)).y, 0.0f, 1e-3f);
  EXPECT_NEAR(m::toEuler(m::slerp(a, b, 2.0f)).y, 350.0f, 1e-3f);
  EXPECT_NEAR(m::toEuler(m::slerp(a, b, -1.0f)).y, 10.0f, 1e-3f);
}

// Height is ignored, and results run from 0 up to 360: left is 270, not -90.
TEST(Rotation, YawOfDirection) {
  EXPECT_NEAR(m::yawOf({1, 0, 0}), 90.0f, 1e-4f);
  EXPECT_NEAR(m::yawOf({0, 5, -1}), 180.0f, 1e-4f);
  EXPECT_NEAR(m::yawOf({-1, 0, 0}), 270.0f, 1e-4f);
}

// Whole-number ranges leave out the upper bound, and an empty or reversed range returns the lower
// one. Float ranges may reach the upper bound. The fixed seed makes the 200 draws repeatable.
TEST(Random, RangeRules) {
  engine::Random r(42);
  EXPECT_EQ(r.range(5, 5), 5);
  EXPECT_EQ(r.range(5, 2), 5);
  EXPECT_EQ(r.range(1, 2), 1);
  bool seen[3] = {};
  for (int i = 0; i < 200; ++i) {
    int v = r.range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    seen[v] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
  for (int i = 0; i < 200; ++i) {
    float f = r.range(2.5f, 3.5f);
    ASSERT_GE(f, 2.5f);
    ASSERT_LE(f, 3.5f);
  }
  engine::Random a(7), b(7);
  EXPECT_EQ(a.range(0, 1000), b.range(0, 1000)) << "same seed, same draws";
}

}  // namespace

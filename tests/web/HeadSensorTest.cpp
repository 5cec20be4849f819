// The phone's orientation angles as the head's orientation: where the back of the phone looks
// and which way is up, for the poses a participant holds it in.
#include <gtest/gtest.h>

#include "app/web/HeadSensor.h"
#include "engine/math/Rotation.h"

namespace evacvr {
namespace {

void expectNear(glm::vec3 got, glm::vec3 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

TEST(HeadSensor, PosesLookOutOfTheBackOfThePhone) {
  // World: +x east, +y up, +z north (alpha 0 has the phone's top to the north).
  const float h = 0.5f, r = std::sqrt(3.0f) / 2;
  struct Pose {
    const char* what;
    float alpha, beta, gamma, screen;
    glm::vec3 forward, up;
  };
  const Pose poses[] = {
      {"portrait, upright, to the north", 0, 90, 0, 0, {0, 0, 1}, {0, 1, 0}},
      {"portrait, turned left", 90, 90, 0, 0, {-1, 0, 0}, {0, 1, 0}},
      {"portrait, tilted back: looks down", 0, 60, 0, 0, {0, -h, r}, {0, r, h}},
      {"landscape top left, upright", 0, 0, -90, 90, {1, 0, 0}, {0, 1, 0}},
      {"landscape top right, upright", 0, 0, 90, 270, {-1, 0, 0}, {0, 1, 0}},
      {"landscape top right, angle given as -90", 0, 0, 90, -90, {-1, 0, 0}, {0, 1, 0}},
      {"landscape, turned 30 degrees left", 30, 0, -90, 90, {r, 0, h}, {0, 1, 0}},
      {"landscape, looking down", 0, 0, -60, 90, {r, -h, 0}, {h, r, 0}},
  };
  for (const Pose& p : poses) {
    const glm::quat q = deviceToWorld(p.alpha, p.beta, p.gamma, p.screen);
    expectNear(q * glm::vec3(0, 0, 1), p.forward, std::string(p.what) + ": forward");
    expectNear(q * glm::vec3(0, 1, 0), p.up, std::string(p.what) + ": up");
  }
}

TEST(HeadSensor, HeadingStartsWhereTheSceneLooksAndTurnsWithThePhone) {
  HeadSensor sensor;
  sensor.recentre(30);
  // Wherever the phone points at the first reading, the head looks along the scene's yaw.
  const glm::quat first = sensor.orientation(123, 90, 0, 0);
  EXPECT_NEAR(engine::math::yawOf(first * glm::vec3(0, 0, 1)), 30, 1e-3f);
  // Turning the phone 90 degrees to the left turns the head as much (yaws run 0 to 360).
  const glm::quat turned = sensor.orientation(213, 90, 0, 0);
  EXPECT_NEAR(engine::math::yawOf(turned * glm::vec3(0, 0, 1)), 300, 1e-3f);
  // A new scene takes its own start again.
  sensor.recentre(315);
  EXPECT_NEAR(engine::math::yawOf(sensor.orientation(213, 90, 0, 0) * glm::vec3(0, 0, 1)), 315,
              1e-3f);
}

}  // namespace
}  // namespace evacvr

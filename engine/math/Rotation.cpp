#include "engine/math/Rotation.h"

#include <algorithm>
#include <cmath>

namespace engine::math {

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

float wrapDegrees(float deg) {
  float w = std::fmod(deg, 360.0f);
  if (w < 0) w += 360.0f;
  if (w >= 360.0f) w -= 360.0f;
  return w;
}

glm::quat angleAxis(float degrees, glm::vec3 axis) {
  return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

glm::quat fromEuler(glm::vec3 d) {
  return angleAxis(d.y, {0, 1, 0}) * angleAxis(d.x, {1, 0, 0}) * angleAxis(d.z, {0, 0, 1});
}

glm::vec3 toEuler(glm::quat q) {
  // R = Ry * Rx * Rz; glm matrices are column-major, so R(row, col) = m[col][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float r12 = m[2][1];
  const float sx = std::clamp(-r12, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: roll and heading share one axis; put it all in the heading.
    z = 0;
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {wrapDegrees(x * kRad2Deg), wrapDegrees(y * kRad2Deg), wrapDegrees(z * kRad2Deg)};
}

glm::quat lookRotation(glm::vec3 forward, glm::vec3 up) {
  const float len = glm::length(forward);
  if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
  const glm::vec3 z = forward / len;
  glm::vec3 x = glm::cross(up, z);
  if (glm::length(x) < 1e-6f) {
    // Forward along up: any perpendicular will do; prefer one that keeps x to the right.
    x = glm::cross(glm::abs(z.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0), z);
    if (glm::length(x) < 1e-6f) x = glm::vec3(1, 0, 0);
  }
  x = glm::normalize(x);
  const glm::vec3 y = glm::cross(z, x);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

glm::quat slerp(glm::quat a, glm::quat b, float t) {
  t = clamp01(t);
  if (glm::dot(a, b) < 0) b = -b;
  return glm::normalize(glm::slerp(a, b, t));
}

float yawOf(glm::vec3 d) {
  return wrapDegrees(std::atan2(d.x, d.z) * kRad2Deg);
}

glm::quat fromYawPitch(float yawDegrees, float pitchUpDegrees) {
  return fromEuler({-pitchUpDegrees, yawDegrees, 0});
}

}  // namespace engine::math

#include "engine/gl/LensArea.h"

#include <algorithm>
#include <cmath>

namespace engine::gl {

namespace {

constexpr int kRays = 96;
// Chords between rays fall a little inside a bulging edge: the outline is pushed out this much.
constexpr float kMargin = 1.01f;

// The radius whose bent radius is `bent` (the bend grows with r, and never shrinks it).
float unbent(float bent, glm::vec2 k) {
  float lo = 0, hi = bent;
  for (int i = 0; i < 40; ++i) {
    const float r = (lo + hi) * 0.5f, r2 = r * r;
    (r * (1 + k.x * r2 + k.y * r2 * r2) < bent ? lo : hi) = r;
  }
  return hi;
}

std::vector<glm::vec2> wholeViewport() {
  return {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
}

}  // namespace

std::vector<glm::vec2> lensArea(glm::vec2 k, float aspect) {
  if (k.x < 0 || k.y < 0 || !(aspect > 0)) return wholeViewport();
  // In the pass's coordinates the picture spans |x| <= 1, |y| <= 1 / aspect. Rays from the
  // centre through its edge, the corners among them, each shortened by the bend's inverse.
  const glm::vec2 half(1, 1 / aspect);
  const float corner = std::atan2(half.y, half.x), pi = 3.14159265f;
  std::vector<float> angles = {corner, pi - corner, pi + corner, 2 * pi - corner};
  for (int i = 0; i < kRays; ++i)
    angles.push_back(2 * pi * static_cast<float>(i) / kRays);
  std::sort(angles.begin(), angles.end());
  std::vector<glm::vec2> outline;
  for (float a : angles) {
    const glm::vec2 d(std::cos(a), std::sin(a));
    const float toEdge = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f,
                                  std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f);
    const glm::vec2 q = d * (unbent(toEdge, k) * kMargin);
    outline.push_back(glm::clamp(q * glm::vec2(1, aspect) * 0.5f + 0.5f, 0.0f, 1.0f));
  }
  std::vector<glm::vec2> triangles;
  for (std::size_t i = 0; i < outline.size(); ++i)
    triangles.insert(triangles.end(),
                     {glm::vec2(0.5f), outline[i], outline[(i + 1) % outline.size()]});
  return triangles;
}

bool LensAreaCache::update(glm::vec2 k, float aspect) {
  const glm::vec3 key(k, aspect);
  if (key == key_) return false;
  key_ = key;
  triangles_ = lensArea(k, aspect);
  return true;
}

}  // namespace engine::gl

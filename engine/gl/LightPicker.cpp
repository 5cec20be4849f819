#include "engine/gl/LightPicker.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <utility>

namespace engine::gl {

Bounds boundsOf(const glm::mat4* models, std::size_t count, float meshRadius) {
  if (count == 0) return {};
  glm::vec3 lo(1e30f), hi(-1e30f);
  for (std::size_t i = 0; i < count; ++i) {
    const glm::mat4& m = models[i];
    const float scale = std::max(
        {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    const glm::vec3 p(m[3]), r(meshRadius * scale);
    lo = glm::min(lo, p - r);
    hi = glm::max(hi, p + r);
  }
  return {(lo + hi) * 0.5f, glm::length(hi - lo) * 0.5f};
}

std::size_t pickLights(const std::vector<LightRecord>& lights, const Bounds& b, int limit,
                       std::vector<int>& out) {
  out.clear();
  // How far the bounds lie from the light, as a share of its range: below 1 it reaches them.
  std::vector<std::pair<float, int>> reach;
  for (std::size_t i = 0; i < lights.size(); ++i) {
    const LightRecord& l = lights[i];
    if (l.color.w < 0.5f) {
      reach.emplace_back(-1.0f, static_cast<int>(i));
      continue;
    }
    const float gap = std::max(0.0f, glm::length(glm::vec3(l.pos) - b.centre) - b.radius);
    const float share = gap / std::max(l.pos.w, 1e-3f);
    if (share < 1.0f) reach.emplace_back(share, static_cast<int>(i));
  }
  std::stable_sort(reach.begin(), reach.end(),
                   [](const auto& a, const auto& c) { return a.first < c.first; });
  const std::size_t n = std::min(reach.size(), static_cast<std::size_t>(std::max(limit, 0)));
  for (std::size_t i = 0; i < n; ++i)
    out.push_back(reach[i].second);
  return reach.size();
}

}  // namespace engine::gl

namespace engine::gl {

void splitIntoTiles(const glm::mat4& model, glm::vec3 lo, glm::vec3 hi, float maxSide,
                    std::vector<glm::mat4>& out) {
  glm::ivec3 n(1);
  for (int i = 0; i < 3; ++i) {
    const float side = glm::length(glm::vec3(model[i])) * (hi[i] - lo[i]);
    // A few dozen tiles at most: a kilometre of ground needs no per-metre lights.
    n[i] = std::clamp(static_cast<int>(std::ceil(side / std::max(maxSide, 1e-3f))), 1, 16);
  }
  if (n == glm::ivec3(1)) {
    out.push_back(model);
    return;
  }
  const glm::vec3 centre = (lo + hi) * 0.5f, size = hi - lo, shrink = 1.0f / glm::vec3(n);
  for (int x = 0; x < n.x; ++x)
    for (int y = 0; y < n.y; ++y)
      for (int z = 0; z < n.z; ++z) {
        const glm::vec3 at = lo + size * (glm::vec3(x, y, z) + 0.5f) * shrink;
        glm::mat4 tile = glm::translate(model, at);
        tile = glm::scale(tile, shrink);
        out.push_back(glm::translate(tile, -centre));
      }
}

}  // namespace engine::gl

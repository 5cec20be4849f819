#include "engine/gl/LightPicker.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <utility>

namespace engine::gl {

namespace {

Bounds between(glm::vec3 lo, glm::vec3 hi) {
  return {(lo + hi) * 0.5f, glm::length(hi - lo) * 0.5f, lo, hi};
}

}  // namespace

Bounds boundsOf(const glm::mat4* models, std::size_t count, glm::vec3 meshLo, glm::vec3 meshHi) {
  if (count == 0) return {};
  const glm::vec3 middle = (meshLo + meshHi) * 0.5f, half = (meshHi - meshLo) * 0.5f;
  glm::vec3 lo(1e30f), hi(-1e30f);
  for (std::size_t i = 0; i < count; ++i) {
    const glm::mat4& m = models[i];
    // The placed box's half extent along each world axis: |M| times the mesh's half extent.
    const glm::mat3 turn(m);
    const glm::vec3 centre(m * glm::vec4(middle, 1));
    glm::vec3 extent(0);
    for (int axis = 0; axis < 3; ++axis)
      extent += glm::abs(turn[axis]) * half[axis];
    lo = glm::min(lo, centre - extent);
    hi = glm::max(hi, centre + extent);
  }
  return between(lo, hi);
}

Bounds enclosing(const Bounds& a, const Bounds& b) {
  return between(glm::min(a.lo, b.lo), glm::max(a.hi, b.hi));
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
    const glm::vec3 at(l.pos);
    const float gap = glm::length(at - glm::clamp(at, b.lo, b.hi));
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

LightUpload packLights(const std::vector<LightRecord>& lights, const std::vector<int>& picked) {
  // Far enough that 100 m of building turn the direction by 1e-4 radians, near enough that the
  // squared distance stays well within a float.
  constexpr float kSunDistance = 1e6f;
  LightUpload u;
  const auto n = std::min(picked.size(), static_cast<std::size_t>(LightUpload::kMax));
  for (std::size_t i = 0; i < n; ++i) {
    const LightRecord& l = lights[static_cast<std::size_t>(picked[i])];
    const glm::vec3 dir(l.dir), colour(l.color);
    glm::vec4& pos = u.pos[i];
    if (l.color.w < 0.5f) {  // directional
      pos = glm::vec4(-dir * kSunDistance, 0);
      u.color[i] = glm::vec4(colour, -1);
      u.dir[i] = glm::vec4(dir, -2);
      continue;
    }
    const float range = std::max(l.pos.w, 1e-3f);
    pos = glm::vec4(glm::vec3(l.pos), 1.0f / (range * range));
    if (l.color.w < 1.5f) {  // point
      u.color[i] = glm::vec4(colour, -1);
      u.dir[i] = glm::vec4(dir, -2);
    } else {  // spot: full from a fifth of the way between the cone's edge and its axis
      u.color[i] = glm::vec4(colour, l.dir.w + (1.0f - l.dir.w) * 0.2f);
      u.dir[i] = l.dir;
      u.spots = true;
    }
  }
  u.count = static_cast<int>(n);
  return u;
}

int shaderLightSlots(int count) {
  if (count <= 8) return std::max(count, 0);
  return count <= 12 ? 12 : LightUpload::kMax;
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

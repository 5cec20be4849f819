#pragma once
// Which lights shade a draw: a fragment pays for every light it loops over, even one whose range
// ends metres away, so each draw gets only the lights that reach its bounds, nearest first.

#include <array>
#include <cstddef>
#include <glm/glm.hpp>
#include <vector>

#include "engine/gl/Shaders.h"

namespace engine::gl {

// A light as the mesh shader takes it: position and range; colour times intensity and type
// (0 directional, 1 point, 2 spot); direction and cosine of the half cone.
struct LightRecord {
  glm::vec4 pos{0}, color{0}, dir{0};
};

// A world box around some instances, and the sphere around that box.
struct Bounds {
  glm::vec3 centre{0};
  float radius = 0;
  glm::vec3 lo{0}, hi{0};
};

// The box around `count` instances of a mesh whose vertices lie within its box `meshLo` ..
// `meshHi`: each instance's box as it is placed, turned and scaled. A wall's tile then reaches
// only the lights near the wall, not all those within a sphere around its longest side.
Bounds boundsOf(const glm::mat4* models, std::size_t count, glm::vec3 meshLo, glm::vec3 meshHi);

// The box around both, and the sphere around it.
Bounds enclosing(const Bounds& a, const Bounds& b);

// Indices into `lights` of those whose range reaches the box of `b` (beyond it they add nothing),
// at most `limit`: directional lights first, then
// the others by how far into their range the bounds reach. `out` is replaced. Returns how many
// reach the bounds (more than `limit` when some were left out).
std::size_t pickLights(const std::vector<LightRecord>& lights, const Bounds& b, int limit,
                       std::vector<int>& out);

// The picked lights as the mesh shader's arrays take them, each type written so that one formula
// shades it: a point light has 1 / range^2 in pos.w and a cone that is full everywhere (dir.w -2,
// color.w -1); a spot the cosines where its cone starts (dir.w) and is full (color.w); a
// directional light is a point light so far against its direction that the building's size
// turns it by less than a ten-thousandth of a radian, with no fall-off (pos.w 0).
struct LightUpload {
  static constexpr int kMax = shaders::kMaxLightsPerDraw;
  std::array<glm::vec4, kMax> pos{}, color{}, dir{};
  int count = 0;
  bool spots = false;  // whether any is a spot (a shader without cones shades the rest alike)
};

// At most LightUpload::kMax of `picked` (indices into `lights`) are taken, in picked order.
LightUpload packLights(const std::vector<LightRecord>& lights, const std::vector<int>& picked);

// How many lights the shader variant for `count` lights loops over: each up to 8, then 12 and
// 16 (the rest of its lights have no colour), so that few variants are linked.
int shaderLightSlots(int count);

}  // namespace engine::gl

namespace engine::gl {

// An instance of a box-like mesh (local bounds lo..hi) cut into tiles at most `maxSide` long in
// the world, whose union is the instance: a long wall or floor then picks the lights near each
// part instead of every light of the building. Appends to `out` (the instance itself when it is
// small enough). Only for meshes whose texture coordinates do not matter.
void splitIntoTiles(const glm::mat4& model, glm::vec3 lo, glm::vec3 hi, float maxSide,
                    std::vector<glm::mat4>& out);

}  // namespace engine::gl

// Which lights a draw is shaded with, and the tiles long boxes are cut into: a light left out
// where it reaches, or a tile that leaves a gap, shows as a wrong picture.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/gl/LightPicker.h"

namespace {

using engine::gl::Bounds;
using engine::gl::LightRecord;

LightRecord point(glm::vec3 at, float range) {
  return {glm::vec4(at, range), glm::vec4(1, 1, 1, 1), glm::vec4(0, -1, 0, 0.5f)};
}

TEST(LightPicker, PicksLightsThatReachTheBoundsDirectionalFirstThenNearest) {
  const std::vector<LightRecord> lights = {
      point({30, 0, 0}, 9),                                           // 0: out of reach
      point({12, 0, 0}, 9),                                           // 1: reaches, far
      point({2, 0, 0}, 3),                                            // 2: inside the bounds
      {glm::vec4(0), glm::vec4(1, 1, 1, 0), glm::vec4(0, -1, 0, 1)},  // 3: directional
      point({0, 0, 10.5f}, 9),                                        // 4: reaches, nearer
  };
  const Bounds b{{0, 0, 0}, 4 * std::sqrt(3.0f), glm::vec3(-4), glm::vec3(4)};
  std::vector<int> picked;
  engine::gl::pickLights(lights, b, 16, picked);
  EXPECT_EQ(picked, (std::vector<int>{3, 2, 4, 1}));
  engine::gl::pickLights(lights, b, 2, picked);
  EXPECT_EQ(picked, (std::vector<int>{3, 2}));
  engine::gl::pickLights(lights, b, 0, picked);
  EXPECT_TRUE(picked.empty());
}

TEST(LightPicker, BoundsHoldEveryInstanceAsPlacedAndNoMore) {
  const glm::vec3 lo(-0.5f), hi(0.5f);
  // A wall 4 m long, 3 m high and 0.2 m thick, turned a quarter about the vertical, and a unit
  // box turned 45 degrees about it.
  const glm::mat4 wall = glm::scale(
      glm::rotate(glm::translate(glm::mat4(1), {10, 1.5f, 0}), glm::radians(90.0f), {0, 1, 0}),
      {4, 3, 0.2f});
  const glm::mat4 box =
      glm::rotate(glm::translate(glm::mat4(1), {-10, 0, 0}), glm::radians(45.0f), {0, 1, 0});
  const std::vector<glm::mat4> models = {wall, box};
  const Bounds b = engine::gl::boundsOf(models.data(), models.size(), lo, hi);
  for (const glm::mat4& m : models)
    for (int c = 0; c < 8; ++c) {
      const glm::vec3 corner(
          m * glm::vec4(c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z, 1));
      EXPECT_TRUE(glm::all(glm::greaterThanEqual(corner, b.lo - 1e-4f)));
      EXPECT_TRUE(glm::all(glm::lessThanEqual(corner, b.hi + 1e-4f)));
      EXPECT_LE(glm::length(corner - b.centre), b.radius + 1e-4f);
    }
  EXPECT_NEAR(b.hi.x, 10.1f, 1e-4f);  // the wall is thin across x once turned
  EXPECT_NEAR(b.lo.x, -10 - std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(b.hi.z, 2, 1e-4f);

  // A light 5 m beside the wall's face, with a 4.5 m range, adds nothing to it and is left out;
  // one that reaches its face is kept.
  const Bounds w = engine::gl::boundsOf(&wall, 1, lo, hi);
  std::vector<int> picked;
  engine::gl::pickLights({point({15.1f, 1.5f, 0}, 4.5f), point({14.9f, 1.5f, 1.9f}, 5)}, w, 16,
                         picked);
  EXPECT_EQ(picked, (std::vector<int>{1}));
}

// The shader takes every type by one formula: point and spot lights fall off over their range,
// a spot within its cone, and a directional light is a far point light with no fall-off. Each
// case is checked by that formula against what the light should add.
TEST(LightPicker, UploadShadesEveryTypeByTheOneFormula) {
  auto shade = [](const engine::gl::LightUpload& u, int i, glm::vec3 at, glm::vec3 normal) {
    const glm::vec3 d = glm::vec3(u.pos[i]) - at;
    const float d2 = glm::dot(d, d), inv = 1.0f / std::sqrt(d2);
    const float f = glm::clamp(1.0f - d2 * u.pos[i].w, 0.0f, 1.0f);
    const float cone =
        glm::smoothstep(u.dir[i].w, u.color[i].w, -glm::dot(d, glm::vec3(u.dir[i])) * inv);
    return f * f * cone * std::max(glm::dot(normal, d), 0.0f) * inv;
  };
  const glm::vec3 down(0, -1, 0), up(0, 1, 0);
  const LightRecord sun{glm::vec4(0), glm::vec4(0.5f, 0.5f, 0.5f, 0),
                        glm::vec4(glm::normalize(glm::vec3(1, -1, 0)), 1)};
  const LightRecord spot{glm::vec4(0, 4, 0, 8), glm::vec4(2, 1, 1, 2), glm::vec4(down, 0.9f)};
  const std::vector<LightRecord> lights = {point({0, 2, 0}, 4), spot, sun};
  const engine::gl::LightUpload u = engine::gl::packLights(lights, {2, 0, 1});
  ASSERT_EQ(u.count, 3);
  EXPECT_TRUE(u.spots);
  EXPECT_FALSE(engine::gl::packLights(lights, {0, 2}).spots);  // shaded without cones
  EXPECT_EQ(glm::vec3(u.color[0]), glm::vec3(0.5f));           // in picked order
  EXPECT_EQ(glm::vec3(u.color[2]), glm::vec3(2, 1, 1));

  // The sun: the cosine to its direction anywhere in a building, no fall-off.
  for (glm::vec3 at : {glm::vec3(0), glm::vec3(60, 3, -40)})
    EXPECT_NEAR(shade(u, 0, at, up), std::sqrt(0.5f), 1e-4f);
  // The point light: (1 - d^2 / r^2)^2 times the cosine, nothing past its range.
  EXPECT_NEAR(shade(u, 1, {0, 0, 0}, up), 0.75f * 0.75f, 1e-5f);
  EXPECT_NEAR(shade(u, 1, {2, 2, 0}, up), 0, 1e-6f);  // beside it: grazing
  EXPECT_EQ(shade(u, 1, {0, 6.5f, 0}, down), 0);
  // The spot: full on its axis, nothing outside its cone, where a point light would light.
  EXPECT_NEAR(shade(u, 2, {0, 0, 0}, up), 0.75f * 0.75f, 1e-5f);
  EXPECT_EQ(shade(u, 2, {3, 0, 0}, up), 0);
  EXPECT_GT(shade(u, 2, {0.5f, 0, 0}, up), 0.3f);

  // Past the arrays' size the rest of the picked are left out.
  EXPECT_EQ(engine::gl::packLights(lights, std::vector<int>(20, 0)).count, 16);
  EXPECT_EQ(engine::gl::packLights(lights, {}).count, 0);
}

TEST(LightPicker, ShaderVariantsCoverEveryCountWithFewSlots) {
  for (int count = 0; count <= 16; ++count) {
    const int slots = engine::gl::shaderLightSlots(count);
    EXPECT_GE(slots, count);
    EXPECT_LE(slots, 16);
    EXPECT_EQ(engine::gl::shaderLightSlots(slots), slots);  // a variant's own count maps to it
  }
  EXPECT_EQ(engine::gl::shaderLightSlots(5), 5);  // the common counts are exact
  EXPECT_EQ(engine::gl::shaderLightSlots(11), 12);
}

// The tiles of a 40 x 0.1 x 25 floor cover the same box, without gaps or overlap.
TEST(LightPicker, TilesOfALongBoxCoverItExactly) {
  const glm::mat4 floor =
      glm::scale(glm::translate(glm::mat4(1), {20, -0.05f, 12.5f}), {40, 0.1f, 25});
  const glm::vec3 lo(-0.5f), hi(0.5f);
  std::vector<glm::mat4> tiles;
  engine::gl::splitIntoTiles(floor, lo, hi, 4, tiles);
  ASSERT_EQ(tiles.size(), 10u * 7u);
  float area = 0;
  glm::vec3 min(1e9f), max(-1e9f);
  for (const glm::mat4& t : tiles) {
    const glm::vec3 a(t * glm::vec4(lo, 1)), c(t * glm::vec4(hi, 1));
    EXPECT_LE(c.x - a.x, 4 + 1e-4f);
    EXPECT_LE(c.z - a.z, 4 + 1e-4f);
    area += (c.x - a.x) * (c.z - a.z);
    min = glm::min(min, a);
    max = glm::max(max, c);
  }
  EXPECT_NEAR(area, 40 * 25, 1e-2f);
  EXPECT_NEAR(min.x, 0, 1e-4f);
  EXPECT_NEAR(max.z, 25, 1e-4f);
  EXPECT_NEAR(max.y - min.y, 0.1f, 1e-5f);

  tiles.clear();
  engine::gl::splitIntoTiles(glm::mat4(1), lo, hi, 4, tiles);
  EXPECT_EQ(tiles, (std::vector<glm::mat4>{glm::mat4(1)}));
}

}  // namespace

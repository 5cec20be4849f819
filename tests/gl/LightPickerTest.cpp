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

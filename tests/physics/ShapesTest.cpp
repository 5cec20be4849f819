/*
 * Checks the overlap test for boxes and spheres given directly in world space, without a scene.
 * Pairs are placed just inside and just outside the distance at which they touch, so a small error
 * in a reach flips a result.
 */
#include "engine/physics/Shapes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Rotation.h"

namespace {

using engine::WorldBox;
using engine::WorldSphere;

WorldBox cube(glm::vec3 center, glm::vec3 eulerDegrees = {0, 0, 0}) {
  const glm::quat r = engine::math::fromEuler(eulerDegrees);
  WorldBox b;
  b.center = center;
  b.axes = {r * glm::vec3(1, 0, 0), r * glm::vec3(0, 1, 0), r * glm::vec3(0, 0, 1)};
  b.halfExtents = glm::vec3(0.5f);
  return b;
}

TEST(Shapes, BoxesTouchingOverlapAndApartDoNot) {
  EXPECT_TRUE(overlaps(cube({0, 0, 0}), cube({1.0f, 0, 0})));
  EXPECT_FALSE(overlaps(cube({0, 0, 0}), cube({1.01f, 0, 0})));
  // A turned cube reaches further along x by half its diagonal.
  const float reach = 0.5f + std::sqrt(0.5f);
  // Turned 45 degrees about z, the cube reaches sqrt(0.5), about 0.707, along x, so contact ends
  // at about 1.207.
  EXPECT_TRUE(overlaps(cube({0, 0, 0}), cube({reach - 0.01f, 0, 0}, {0, 0, 45})));
  EXPECT_FALSE(overlaps(cube({0, 0, 0}), cube({reach + 0.01f, 0, 0}, {0, 0, 45})));
}

TEST(Shapes, BoxesSeparatedOnlyAlongAnEdgePairAxis) {
  // Two crossed edges face each other across x; no face normal of either box is x.
  const WorldBox a = cube({0, 0, 0}, {0, 0, 45});
  const float touch = 2 * std::sqrt(0.5f);
  EXPECT_TRUE(overlaps(a, cube({touch - 0.05f, 0, 0}, {0, 45, 0})));
  // Only the cross product of the two edges, the x axis, separates this pair; testing face normals
  // alone would still report an overlap.
  EXPECT_FALSE(overlaps(a, cube({touch + 0.05f, 0, 0}, {0, 45, 0})));
}

TEST(Shapes, SphereAgainstBoxCornerAndSphere) {
  const float cornerDistance = std::sqrt(0.75f);  // from (1,1,1) to the corner (0.5,0.5,0.5)
  EXPECT_FALSE(overlaps(WorldSphere{{1, 1, 1}, cornerDistance - 0.01f}, cube({0, 0, 0})));
  EXPECT_TRUE(overlaps(WorldSphere{{1, 1, 1}, cornerDistance + 0.01f}, cube({0, 0, 0})));
  // The wrapped form must pick the right test for the shapes it holds, here with the box first:
  // 0.5 + 0.5 exceeds 0.9.
  EXPECT_TRUE(overlaps(engine::WorldShape{cube({0, 0, 0})},
                       engine::WorldShape{WorldSphere{{0.9f, 0, 0}, 0.5f}}));
  EXPECT_TRUE(overlaps(WorldSphere{{0, 0, 0}, 1}, WorldSphere{{2, 0, 0}, 1}));
  EXPECT_FALSE(overlaps(WorldSphere{{0, 0, 0}, 1}, WorldSphere{{2.01f, 0, 0}, 1}));
}

}  // namespace

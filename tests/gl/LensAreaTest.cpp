// The area the lens pass is drawn over: a point it leaves out, where the bend reads inside the
// picture, would show black in the viewer.

#include <gtest/gtest.h>

#include "engine/gl/LensArea.h"
#include "tests/support/LensPoints.h"

namespace {

bool inside(const std::vector<glm::vec2>& triangles, glm::vec2 p) {
  return evacvr::test::inTriangles(triangles, p, 0);
}

TEST(LensArea, CoversEveryPointThatReadsThePictureAndLeavesOutMuchThatDoesNot) {
  struct Case {
    glm::vec2 k;
    float aspect;
  };
  for (const Case& c : {Case{{0.22f, 0.24f}, 1280.0f / 1440}, Case{{0.22f, 0.24f}, 640.0f / 720},
                        Case{{0.1f, 0.05f}, 1.2f}, Case{{0.4f, 0.6f}, 0.5f}, Case{{0, 0}, 1}}) {
    const std::vector<glm::vec2> area = engine::gl::lensArea(c.k, c.aspect);
    int reads = 0, covered = 0, all = 0;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 400; ++x) {
        const glm::vec2 uv((x + 0.5f) / 400, (y + 0.5f) / 400);
        const glm::vec2 s = evacvr::test::lensBent(uv, c.k, c.aspect);
        const bool read = s.x >= 0 && s.x <= 1 && s.y >= 0 && s.y <= 1;
        const bool in = inside(area, uv);
        ++all;
        reads += read;
        covered += in;
        if (read) {
          ASSERT_TRUE(in) << "k " << c.k.x << "," << c.k.y << " at " << uv.x << "," << uv.y;
        }
      }
    // Little more than what is read is drawn.
    EXPECT_LE(covered, reads + all / 50) << "k " << c.k.x << "," << c.k.y;
  }
}

TEST(LensArea, NegativeCoefficientsDrawTheWholeViewport) {
  const std::vector<glm::vec2> area = engine::gl::lensArea({-0.1f, 0.2f}, 1);
  for (glm::vec2 p : {glm::vec2(0.01f), glm::vec2(0.99f), glm::vec2(0.01f, 0.99f)})
    EXPECT_TRUE(inside(area, p));
}

}  // namespace

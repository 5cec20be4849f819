// Where the vision look may skip the baked picture or not draw at all: a point drawn without it
// where the picture darkens or displaces would lose the disorder there, and a point left out
// where light comes through would show black.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/gl/LookCells.h"
#include "tests/support/LensPoints.h"

namespace {

constexpr int kW = 256, kH = 288;
constexpr glm::vec2 kLens(0.22f, 0.24f);

// Inside one of the triangles, strictly or on its edges (where a neighbour may draw it).
bool inside(const std::vector<glm::vec2>& triangles, glm::vec2 p, bool strict = true) {
  // An edge between two pieces may pass through a pixel's centre.
  return evacvr::test::inTriangles(triangles, p, strict ? -1.0f : 1e-6f);
}

// A baked picture: nothing seen within 56 texels of the centre, light lowered out to 64, and a
// small displacement near a corner; all light and no displacement elsewhere.
struct Baked {
  std::vector<std::uint8_t> rgba = std::vector<std::uint8_t>(kW * kH * 4);
  Baked() {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        std::uint8_t* t = &rgba[static_cast<std::size_t>((y * kW + x) * 4)];
        const float centre = std::hypot(x + 0.5f - kW / 2.0f, y + 0.5f - kH / 2.0f);
        const float corner = std::hypot(x + 0.5f - 40, y + 0.5f - 240);
        t[0] = centre < 56 ? 0 : centre < 64 ? 128 : 255;
        t[1] = corner < 6 ? 200 : 128;
        t[2] = 127;
        t[3] = 255;
      }
  }
  const std::uint8_t* at(int x, int y) const {
    return &rgba[static_cast<std::size_t>((y * kW + x) * 4)];
  }
  // Over the texels a filtered read at `s` takes: whether all leave the view as it is, and
  // whether any lets light through.
  void footprint(glm::vec2 s, bool& plain, bool& lit) const {
    plain = true;
    lit = false;
    const int x0 = static_cast<int>(std::floor(s.x * kW - 0.5f));
    const int y0 = static_cast<int>(std::floor(s.y * kH - 0.5f));
    for (int y = y0; y <= y0 + 1; ++y)
      for (int x = x0; x <= x0 + 1; ++x) {
        const std::uint8_t* t = at(std::clamp(x, 0, kW - 1), std::clamp(y, 0, kH - 1));
        plain = plain && t[0] == 255 && t[1] == 128;
        lit = lit || t[0] > 0;
      }
  }
};

engine::gl::LookCells cellsOf(const Baked& b) {
  engine::gl::LookCells cells;
  cells.begin(kW, kH, true);
  // In bands, as the pass reads it back.
  for (int y = 0; y < kH; y += 64)
    cells.addRows(y, std::min(64, kH - y), b.at(0, y));
  EXPECT_TRUE(cells.update(kLens, {kW, kH}));
  return cells;
}

TEST(LookCells, SkipTheBakedPictureOnlyWhereItLeavesAllAndLeaveOutOnlyWhatIsDark) {
  const Baked baked;
  const engine::gl::LookCells cells = cellsOf(baked);
  int far = 0, leftOut = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const glm::vec2 uv((x + 0.5f) / kW, (y + 0.5f) / kH),
          s = evacvr::test::lensBent(uv, kLens, static_cast<float>(kW) / kH);
      if (s.x < 0 || s.x > 1 || s.y < 0 || s.y > 1) continue;
      bool plain = false, lit = false;
      baked.footprint(s, plain, lit);
      const bool full = inside(cells.full(), uv), skips = inside(cells.plain(), uv);
      SCOPED_TRACE(testing::Message() << "at " << x << ", " << y);
      ASSERT_FALSE(full && skips) << "drawn twice";
      ASSERT_TRUE(plain || !skips) << "the baked picture is needed here";
      ASSERT_TRUE(!lit || inside(cells.full(), uv, false) || inside(cells.plain(), uv, false))
          << "light comes through here";
      // Farther from every loss than a cell reaches (its 32 pixels bent, the filtered read and the
      // picture's blocks of 8), the look skips the baked picture.
      const glm::vec2 t = s * glm::vec2(kW, kH);
      if (glm::distance(t, glm::vec2(kW, kH) * 0.5f) > 64 + 72 &&
          glm::distance(t, {40, 240}) > 6 + 72) {
        ++far;
        ASSERT_TRUE(inside(cells.plain(), uv, false)) << "drawn in full far from every loss";
      }
      leftOut += !full && !skips;
    }
  EXPECT_GT(far, 2000);
  // The two cells wholly in the dark core are left out.
  EXPECT_GE(leftOut, 2000);
}

TEST(LookCells, ChangeWithTheLensAndDrawAllInFullWhereTheBendMayFold) {
  const Baked baked;
  engine::gl::LookCells cells = cellsOf(baked);
  EXPECT_FALSE(cells.update(kLens, {kW, kH}));
  ASSERT_TRUE(cells.update({-0.1f, 0.2f}, {kW, kH}));
  EXPECT_TRUE(cells.plain().empty());
  for (glm::vec2 p : {glm::vec2(0.02f, 0.01f), glm::vec2(0.4f, 0.6f), glm::vec2(0.99f, 0.01f)})
    EXPECT_TRUE(inside(cells.full(), p));
  // A picture never read back (the look has nothing to go by) is drawn in full too.
  engine::gl::LookCells none;
  ASSERT_TRUE(none.update(kLens, {kW, kH}));
  EXPECT_TRUE(none.plain().empty());
  EXPECT_TRUE(inside(none.full(), glm::vec2(0.4f, 0.6f)));
}

}  // namespace

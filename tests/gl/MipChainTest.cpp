// Mipmaps made on the CPU: a level of the wrong size leaves the texture incomplete (drawn black),
// a wrong mean shows as pictures that change colour with distance.

#include <gtest/gtest.h>

#include "engine/gl/MipChain.h"

namespace {

using engine::gl::mipChain;

TEST(MipChain, HalvesDownToOneTexel) {
  struct Case {
    int w, h;
    std::vector<std::pair<int, int>> sizes;
  };
  for (const Case& c : {Case{4, 4, {{2, 2}, {1, 1}}}, Case{5, 3, {{2, 1}, {1, 1}}},
                        Case{1, 8, {{1, 4}, {1, 2}, {1, 1}}}, Case{1, 1, {}}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.w) * c.h * 4, 9);
    const auto levels = mipChain(pixels.data(), c.w, c.h);
    ASSERT_EQ(levels.size(), c.sizes.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
      EXPECT_EQ(levels[i].width, c.sizes[i].first);
      EXPECT_EQ(levels[i].height, c.sizes[i].second);
      EXPECT_EQ(levels[i].rgba, std::vector<std::uint8_t>(levels[i].rgba.size(), 9));
    }
  }
}

TEST(MipChain, EachTexelIsTheMeanOfTheFourItCovers) {
  // 2x2: white opaque, black opaque, red half-transparent, clear.
  const std::vector<std::uint8_t> pixels = {255, 255, 255, 255, 0, 0, 0, 255,
                                            255, 0,   0,   128, 0, 0, 0, 0};
  const auto levels = mipChain(pixels.data(), 2, 2);
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(levels[0].rgba, (std::vector<std::uint8_t>{128, 64, 64, 160}));
}

}  // namespace

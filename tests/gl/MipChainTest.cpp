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
      EXPECT_EQ(levels[i].texels, std::vector<std::uint8_t>(levels[i].texels.size(), 9));
    }
  }
}

TEST(MipChain, EachTexelIsTheMeanOfTheFourItCovers) {
  // 2x2: white opaque, black opaque, red half-transparent, clear.
  const std::vector<std::uint8_t> pixels = {255, 255, 255, 255, 0, 0, 0, 255,
                                            255, 0,   0,   128, 0, 0, 0, 0};
  const auto levels = mipChain(pixels.data(), 2, 2);
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(levels[0].texels, (std::vector<std::uint8_t>{128, 64, 64, 160}));
}

// The font's coverage is halved one byte a texel: each level must match the alpha the same
// coverage gets as white RGBA, or text changes from one frame to the next.
TEST(MipChain, OneChannelMatchesTheSameChannelOfFour) {
  const int w = 7, h = 5;
  std::vector<std::uint8_t> one, four;
  for (int i = 0; i < w * h; ++i) {
    const auto v = static_cast<std::uint8_t>((i * 37 + 11) % 256);
    one.push_back(v);
    four.insert(four.end(), {255, 255, 255, v});
  }
  const auto a = mipChain(one.data(), w, h, 1), b = mipChain(four.data(), w, h);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i].texels.size() * 4, b[i].texels.size());
    for (std::size_t t = 0; t < a[i].texels.size(); ++t)
      EXPECT_EQ(a[i].texels[t], b[i].texels[4 * t + 3]) << "level " << i << " texel " << t;
  }
}

}  // namespace

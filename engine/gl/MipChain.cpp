/*
 * Halves a picture again and again by a 2x2 box filter, each level computed from the one before,
 * until both sides are 1.
 */
#include "engine/gl/MipChain.h"

#include <algorithm>

namespace engine::gl {

namespace {

MipLevel halve(const std::uint8_t* src, int w, int h, int channels) {
  MipLevel out;
  out.width = std::max(w / 2, 1);
  out.height = std::max(h / 2, 1);
  out.texels.resize(static_cast<std::size_t>(out.width) * out.height * channels);
  const auto at = [&](int x, int y, int c) {
    return static_cast<unsigned>(src[(static_cast<std::size_t>(y) * w + x) * channels + c]);
  };
  for (int y = 0; y < out.height; ++y) {
    // The clamp matters once a side is 1: both reads then take the same row. An odd side loses its
    // last row or column: of width 5, columns 0 to 3 make 2 texels.
    const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
    for (int x = 0; x < out.width; ++x) {
      const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
      std::uint8_t* d = &out.texels[(static_cast<std::size_t>(y) * out.width + x) * channels];
      // Adding 2 rounds to nearest, so levels do not darken step by step: 0, 0, 1, 1 gives 4 / 4 =
      // 1.
      for (int c = 0; c < channels; ++c)
        d[c] = static_cast<std::uint8_t>(
            (at(x0, y0, c) + at(x1, y0, c) + at(x0, y1, c) + at(x1, y1, c) + 2) / 4);
    }
  }
  return out;
}

}  // namespace

std::vector<MipLevel> mipChain(const std::uint8_t* texels, int width, int height, int channels) {
  std::vector<MipLevel> levels;
  if (!texels || width <= 0 || height <= 0 || channels <= 0) return levels;
  const std::uint8_t* src = texels;
  int w = width, h = height;
  while (w > 1 || h > 1) {
    levels.push_back(halve(src, w, h, channels));
    src = levels.back().texels.data();
    w = levels.back().width;
    h = levels.back().height;
  }
  return levels;
}

}  // namespace engine::gl

#pragma once
// Smaller copies of a picture for mipmapping, made on the CPU: software GL makes them with a
// shader it must first compile, which cost more than a whole frame at start-up.

#include <cstdint>
#include <vector>

namespace engine::gl {

struct MipLevel {
  int width = 0, height = 0;
  std::vector<std::uint8_t> texels;  // width * height * channels
};

// Each level half the one before (rounded down, at least 1), each texel the mean of the 2x2 texels
// it covers, down to 1x1; the picture itself is not repeated. Empty for a picture of 1x1 or one
// whose pixels do not match its size. Each texel has `channels` bytes (4 for RGBA, 1 for coverage).
std::vector<MipLevel> mipChain(const std::uint8_t* texels, int width, int height, int channels = 4);

}  // namespace engine::gl

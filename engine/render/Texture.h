#pragma once
// An image in memory (RGBA8, rows top to bottom). Loaded from PNG by the asset catalogue or made in
// code; the OpenGL backend uploads it on first use and again when `revision` changes.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class Texture : public Asset {
 public:
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4
  std::uint64_t revision = 0;        // bump after changing pixels

  // Loads a PNG (or any format stb_image reads); false and `error` on failure.
  bool loadFile(const std::string& path, std::string& error);
  // The size alone, no pixels: for runs that never draw.
  bool loadSize(const std::string& path, std::string& error);
  void resize(int w, int h);
};

}  // namespace engine

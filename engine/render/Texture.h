#pragma once
// An image in memory (RGBA8, rows top to bottom). Loaded from PNG by the asset catalogue or made in
// code; the OpenGL backend uploads it on first use and again when `revision` changes. A picture
// read with loadFileLater holds its file until it is first drawn, and is decoded then.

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
  // The size now, checked as loadFile checks it, and the file's bytes (a few kilobytes) kept for
  // decodePending: a scene names pictures it may never show, such as the other languages' ones.
  bool loadFileLater(const std::string& path, std::string& error);
  // Whether pixels wait to be decoded from a file read with loadFileLater.
  bool decodeDue() const { return !encoded_.empty(); }
  // Decodes them, once; false and `error` when the file's data is broken (no pixels then).
  bool decodePending(std::string& error);
  void resize(int w, int h);

 private:
  // Reads and checks the file into `file`, taking its size; no pixels, none waiting.
  bool takeSize(const std::string& path, std::vector<unsigned char>& file, std::string& error);
  std::vector<unsigned char> encoded_;  // the file of a picture not yet decoded
  std::string source_;                  // its path, for messages
};

}  // namespace engine

#pragma once
// An image in memory (RGBA8, rows top to bottom). Loaded from PNG by the asset catalogue or made in
// code; the OpenGL backend uploads it on first use and again when `revision` changes. A picture
// read with loadFileLater keeps its file (a few kilobytes) and is decoded when first drawn; once
// uploaded, its pixels are freed and decoded again only for a context made anew.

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
  bool decodeDue() const { return pixels.empty() && !encoded_.empty(); }
  // Decodes them; false and `error` when the file's data is broken (no pixels then, nor later).
  // Decoding them again after releasePixels is no change: the revision stays.
  bool decodePending(std::string& error);
  // Frees the pixels of a picture that can decode them again (read with loadFileLater): for the
  // backend, once the GPU holds them. False, and the pixels kept, for any other picture.
  bool releasePixels();
  void resize(int w, int h);

 private:
  // Reads and checks the file into `file`, taking its size; no pixels, none waiting.
  bool takeSize(const std::string& path, std::vector<unsigned char>& file, std::string& error);
  std::vector<unsigned char> encoded_;  // the file of a picture read with loadFileLater
  std::string source_;                  // its path, for messages
  bool decoded_ = false;                // whether its pixels were decoded once
};

}  // namespace engine

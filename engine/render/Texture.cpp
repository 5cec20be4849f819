/*
 * Fills a texture from an image file, with or without its pixels, or as a blank image. Each
 * success bumps the revision; a failed load sets only the error and keeps the previous image.
 */
#include "engine/render/Texture.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace engine {

bool Texture::loadFile(const std::string& path, std::string& error) {
  int w = 0, h = 0, n = 0;
  // The final 4 forces RGBA whatever channels the file has; n receives the file's own count.
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    error = "cannot read image " + path + ": " + (why ? why : "unknown error");
    return false;
  }
  width = w;
  height = h;
  // Widening before multiplying keeps large sizes from overflowing int.
  pixels.assign(data, data + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(data);
  ++revision;
  return true;
}

bool Texture::loadSize(const std::string& path, std::string& error) {
  int w = 0, h = 0, n = 0;
  if (!stbi_info(path.c_str(), &w, &h, &n)) {
    const char* why = stbi_failure_reason();
    error = "cannot read image " + path + ": " + (why ? why : "unknown error");
    return false;
  }
  width = w;
  height = h;
  // Old pixels would not match the new size.
  pixels.clear();
  ++revision;
  return true;
}

void Texture::resize(int w, int h) {
  width = w;
  height = h;
  // Zero bytes make every pixel transparent black.
  pixels.assign(static_cast<std::size_t>(w) * h * 4, 0);
  ++revision;
}

}  // namespace engine

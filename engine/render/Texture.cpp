/*
 * Reads PNG files into RGBA pixels, either at once or in two stages. loadFile checks and decodes
 * in one call; loadFileLater keeps the checked file so that decodePending can decode it,
 * releasePixels can free the result and decodePending can rebuild it. A load that fails leaves the
 * texture as it was, because reading and checking work on locals first. Whether encoded_ holds a
 * file decides if pixels can be released and made again.
 */
#include "engine/render/Texture.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <filesystem>
#include <fstream>

namespace engine {

namespace {

// Beyond what any phone draws in one texture; a bigger picture is refused before it is decoded.
constexpr long long kMaxPixels = 4096LL * 4096;
// Keeps file sizes within int, the type stb_image takes lengths in: 128 MiB is 134,217,728 bytes.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{128} << 20;

std::string readFailure(const std::string& path, const std::string& why) {
  return "cannot read image " + path + ": " + why;
}

// The decoder sizes its buffer by the length a chunk claims, before reading it: a small file
// claiming a huge chunk would take gigabytes. Every chunk must fit in what the file holds.
bool chunksFit(const std::vector<unsigned char>& file, std::string& why) {
  std::size_t at = 8;  // the signature
  while (at + 8 <= file.size()) {
    const std::size_t length = (std::size_t{file[at]} << 24) | (std::size_t{file[at + 1]} << 16) |
                               (std::size_t{file[at + 2]} << 8) | file[at + 3];
    // Length, type and checksum take 12 bytes beside the data. In a 100-byte file the first chunk
    // starts at 8 with 92 bytes left, so it may claim at most 80. The subtraction cannot wrap, as
    // the loop condition keeps at below the size.
    if (length + 12 > file.size() - at) {
      why = "a chunk claims " + std::to_string(length) + " bytes, more than the file holds";
      return false;
    }
    at += length + 12;
  }
  return true;
}

// The file's bytes once they are known to be a picture of a size we take.
bool readPicture(const std::string& path, std::vector<unsigned char>& file, int& w, int& h,
                 std::string& error) {
  std::error_code ec;
  const auto size =
      std::filesystem::is_regular_file(path, ec) ? std::filesystem::file_size(path, ec) : 0;
  if (size > kMaxFileBytes) {
    error = readFailure(path, "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
    return false;
  }
  file.resize(size);
  std::ifstream in(path, std::ios::binary);
  if (ec || size == 0 || !in.read(reinterpret_cast<char*>(file.data()), size)) {
    error = readFailure(path, "cannot read the file");
    return false;
  }
  int n = 0;
  if (!stbi_info_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &n)) {
    const char* reason = stbi_failure_reason();
    error = readFailure(path, reason ? reason : "unknown error");
    return false;
  }
  // Widened before multiplying so that the product cannot overflow int. The limit is on the pixel
  // count, so 8192x2048 passes.
  if (static_cast<long long>(w) * h > kMaxPixels) {
    error = readFailure(
        path, std::to_string(w) + "x" + std::to_string(h) + " is larger than 4096x4096 pixels");
    return false;
  }
  std::string why;
  if (!chunksFit(file, why)) {
    error = readFailure(path, why);
    return false;
  }
  return true;
}

// The RGBA pixels of a file readPicture accepted.
bool decode(const std::vector<unsigned char>& file, const std::string& path,
            std::vector<std::uint8_t>& pixels, int& w, int& h, std::string& error) {
  int n = 0;
  // The final 4 asks for RGBA whatever the file holds; n only receives the file's own channel
  // count.
  stbi_uc* data = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &n, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    error = readFailure(path, why ? why : "unknown error");
    return false;
  }
  pixels.assign(data, data + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace

bool Texture::loadFile(const std::string& path, std::string& error) {
  std::vector<unsigned char> file;
  int w = 0, h = 0;
  if (!readPicture(path, file, w, h, error) || !decode(file, path, pixels, w, h, error))
    return false;
  width = w;
  height = h;
  encoded_.clear();
  decoded_ = false;
  ++revision;
  return true;
}

bool Texture::loadFileLater(const std::string& path, std::string& error) {
  std::vector<unsigned char> file;
  if (!takeSize(path, file, error)) return false;
  encoded_ = std::move(file);
  source_ = path;
  return true;
}

bool Texture::decodePending(std::string& error) {
  if (!decodeDue()) return true;
  int w = 0, h = 0;
  if (!decode(encoded_, source_, pixels, w, h, error)) {
    // Without the file decodeDue turns false, so broken data is not tried again on the next call.
    pixels.clear();
    encoded_.clear();
    ++revision;
    return false;
  }
  // On a new texture loadFileLater takes the revision from 0 to 1 and the first decode to 2; a
  // decode after releasePixels leaves it at 2.
  if (!decoded_) ++revision;
  decoded_ = true;
  return true;
}

bool Texture::releasePixels() {
  if (encoded_.empty()) return false;
  // Swapping with an empty vector gives the memory back; clear would keep the capacity.
  std::vector<std::uint8_t>().swap(pixels);
  return true;
}

bool Texture::takeSize(const std::string& path, std::vector<unsigned char>& file,
                       std::string& error) {
  int w = 0, h = 0;
  if (!readPicture(path, file, w, h, error)) return false;
  width = w;
  height = h;
  pixels.clear();
  encoded_.clear();
  decoded_ = false;
  ++revision;
  return true;
}

bool Texture::loadSize(const std::string& path, std::string& error) {
  std::vector<unsigned char> file;
  return takeSize(path, file, error);
}

void Texture::resize(int w, int h) {
  width = w;
  height = h;
  // With the file gone releasePixels refuses, so pixels painted by code are not lost.
  encoded_.clear();
  decoded_ = false;
  pixels.assign(static_cast<std::size_t>(w) * h * 4, 0);
  ++revision;
}

}  // namespace engine

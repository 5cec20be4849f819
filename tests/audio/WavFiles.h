/*
 * Assembles WAV data from the inside out: number writers fill chunk bodies, chunk adds a tag and
 * size, and riff joins the chunks under the file header. The size a chunk declares can differ from
 * its real one, which lets a caller build damaged files. TempDir writes the bytes to disk and owns
 * the directory they land in.
 */
#pragma once
// Builds small WAV files byte by byte in a temporary directory that is removed afterwards.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace evacvr::test {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, as WAV requires: 0x1234 becomes 34 12.
inline void put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xff));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}
inline void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xffff);
  put16(b, v >> 16);
}

// By default the declared size is the real body size; all ones stands for that default and so
// cannot be declared itself.
inline Bytes chunk(const std::string& tag, const Bytes& body, std::uint32_t declared = ~0u) {
  Bytes b(tag.begin(), tag.end());
  put32(b, declared == ~0u ? static_cast<std::uint32_t>(body.size()) : declared);
  b.insert(b.end(), body.begin(), body.end());
  // Chunks start at even offsets. The pad byte is not counted in the size: a 3-byte body declares
  // 3 but takes up 4.
  if (body.size() % 2) b.push_back(0);
  return b;
}

inline Bytes fmtBody(unsigned formatTag, unsigned channels, std::uint32_t rate, unsigned bits) {
  Bytes b;
  put16(b, formatTag);
  put16(b, channels);
  put32(b, rate);
  // Bytes per second, then bytes per frame: 44100 Hz stereo at 16 bits gives 176400 and 4.
  put32(b, rate * channels * bits / 8);
  put16(b, channels * bits / 8);
  put16(b, bits);
  return b;
}

inline Bytes pcm16(const std::vector<std::int16_t>& samples) {
  Bytes b;
  for (std::int16_t s : samples)
    put16(b, static_cast<std::uint16_t>(s));
  return b;
}

inline Bytes riff(const std::vector<Bytes>& chunks) {
  Bytes body{'W', 'A', 'V', 'E'};
  for (const Bytes& c : chunks)
    body.insert(body.end(), c.begin(), c.end());
  Bytes b{'R', 'I', 'F', 'F'};
  // The size covers WAVE and the chunks, but not the eight bytes of the RIFF tag and the size
  // itself.
  put32(b, static_cast<std::uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

class TempDir {
 public:
  // Process id and counter keep directories apart between parallel runs and between objects in one
  // run. Leftovers under the same name are cleared first.
  TempDir()
      : path_(std::filesystem::temp_directory_path() /
              ("evacvr-audio-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // With an error code the removal reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would delete the same directory a second time, possibly while the other object still
  // uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string write(const std::string& relative, const Bytes& bytes) const {
    const auto p = path_ / relative;
    std::filesystem::create_directories(p.parent_path());
    // The stream is a temporary, so the file is flushed and closed before the path is returned.
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path path_;
};

}  // namespace evacvr::test

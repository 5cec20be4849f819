#pragma once
// Writes 16-bit PCM WAV as samples arrive; the header's sizes are filled in by close() (and by
// the destructor), so a file cut short by a crash still holds everything written before it.

#include <cstdint>
#include <cstdio>
#include <string>

namespace engine {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // False and `error` when the file cannot be created.
  bool open(const std::string& path, int channels, int rate, std::string& error);
  // Interleaved samples in -1..1 (clamped).
  bool write(const float* samples, std::size_t count);
  // False when a write or the header update failed.
  bool close();

 private:
  bool header();
  std::FILE* file_ = nullptr;
  int channels_ = 1, rate_ = 0;
  std::uint64_t dataBytes_ = 0;
  bool ok_ = true;
};

}  // namespace engine

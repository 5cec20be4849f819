/*
 * Streams float samples to a 16-bit PCM WAV file. open() writes a header with a data size of zero,
 * write() appends converted samples and counts their bytes, and close() writes the header again
 * with the final size. Failures collect in ok_, which stays false until the next open().
 */
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// WAV numbers are little-endian; shifting gives that order on any host.
void put16(std::vector<unsigned char>& b, unsigned v) {
  b.push_back(static_cast<unsigned char>(v & 0xff));
  b.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}

void put32(std::vector<unsigned char>& b, std::uint32_t v) {
  put16(b, v & 0xffff);
  put16(b, v >> 16);
}

}  // namespace

WavWriter::~WavWriter() {
  close();
}

bool WavWriter::open(const std::string& path, int channels, int rate, std::string& error) {
  // Finishes a recording still open, so one writer can serve several files in turn.
  close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    error = "cannot write " + path;
    return false;
  }
  channels_ = channels;
  rate_ = rate;
  dataBytes_ = 0;
  // Leaves the file position at byte 44, where the first samples go.
  ok_ = header();
  if (!ok_) error = "cannot write " + path;
  return ok_;
}

bool WavWriter::header() {
  // RIFF sizes are 32-bit: a longer recording keeps the largest size a reader accepts.
  const auto data =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(dataBytes_, 0xffffffffu - 36));
  std::vector<unsigned char> h;
  h.insert(h.end(), {'R', 'I', 'F', 'F'});
  // Counts what follows this field: the 44-byte header less its first 8 bytes, plus the data.
  put32(h, 36 + data);
  h.insert(h.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(h, 16);
  put16(h, 1);  // PCM
  put16(h, static_cast<unsigned>(channels_));
  put32(h, static_cast<std::uint32_t>(rate_));
  // Bytes per second, at two bytes per sample: 44100 Hz stereo gives 176400.
  put32(h, static_cast<std::uint32_t>(rate_ * channels_ * 2));
  put16(h, static_cast<unsigned>(channels_ * 2));
  put16(h, 16);
  h.insert(h.end(), {'d', 'a', 't', 'a'});
  put32(h, data);
  return std::fseek(file_, 0, SEEK_SET) == 0 &&
         std::fwrite(h.data(), 1, h.size(), file_) == h.size();
}

bool WavWriter::write(const float* samples, std::size_t count) {
  if (!file_) return false;
  std::vector<unsigned char> bytes;
  bytes.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    const float v = std::clamp(samples[i], -1.0f, 1.0f);
    // Scaling by 32767 keeps +1 in range; -1 becomes -32767, stored as the bytes 01 80.
    put16(bytes, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767.0f))));
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) ok_ = false;
  dataBytes_ += bytes.size();
  return ok_;
}

bool WavWriter::close() {
  if (!file_) return ok_;
  // header() comes first in the condition so that the sizes are updated even after a failed write.
  ok_ = header() && ok_;
  ok_ = std::fclose(file_) == 0 && ok_;
  file_ = nullptr;
  return ok_;
}

}  // namespace engine

/*
 * Reads 8-bit and 16-bit PCM WAV files into interleaved 16-bit samples, and makes silent and sine
 * clips. A load first looks for the chunks in a short prefix of the file and then reads the
 * samples straight from their place. If the prefix cannot settle the layout, the helpers fail with
 * an empty `why`, and the whole file is read instead; callers must keep that case apart from a
 * real error. A clip can also hold just its length, with the path kept so that decode can fetch
 * the samples later.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <optional>

namespace engine {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Puts the bytes together lowest first, as WAV stores them, whatever the machine's own order: 0x10
// 0x27 0 0 gives 10000. The index is not checked, so callers make sure that four bytes are there.
std::uint32_t u32(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t u16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
bool tagIs(const Bytes& b, std::size_t at, const char* tag) {
  for (int i = 0; i < 4; ++i)
    if (b[at + i] != static_cast<std::uint8_t>(tag[i])) return false;
  return true;
}

struct Chunk {
  std::size_t offset = 0;  // of the body
  std::size_t size = 0;
};

// Offsets count from the start of the file, so they hold for a prefix and for the whole file
// alike.
struct WavLayout {
  std::optional<Chunk> fmt;
  std::optional<Chunk> data;
};

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Finds the fmt and data chunks; any other chunk is skipped. `b` holds the first bytes of a file
// of `fileSize` bytes (all of it when decoding); with a prefix, scanning stops once both chunks are
// known, and a layout the prefix cannot settle fails with an empty `why`.
bool scanChunks(const Bytes& b, std::size_t fileSize, WavLayout& out, std::string& why) {
  if (b.size() < 12 || !tagIs(b, 0, "RIFF") || !tagIs(b, 8, "WAVE")) {
    why = "not a RIFF/WAVE file";
    return false;
  }
  const bool prefix = b.size() < fileSize;
  std::size_t at = 12;
  while (at + 8 <= fileSize) {
    if (prefix && out.fmt && out.data) return true;
    // The next header lies beyond the bytes at hand. `why` stays empty to ask for more of the
    // file; when `b` is the whole file, the loop condition rules this out.
    if (at + 8 > b.size()) return false;
    const std::size_t size = u32(b, at + 4);
    const std::size_t body = at + 8;
    // Compared by subtraction so that a huge declared size cannot wrap around; the loop condition
    // keeps body within fileSize. The limit is the file, not the prefix, because a data chunk may
    // well reach past the prefix.
    if (size > fileSize - body) {
      why = "truncated: chunk '" + std::string(b.begin() + at, b.begin() + at + 4) + "' declares " +
            std::to_string(size) + " bytes, " + std::to_string(fileSize - body) + " present";
      return false;
    }
    // readFormat reads the fmt body from `b`, so it must lie within it, while for data only place
    // and size are noted. The first chunk of each kind counts.
    if (tagIs(b, at, "fmt ") && !out.fmt) {
      if (body + size > b.size()) return false;
      out.fmt = Chunk{body, size};
    }
    if (tagIs(b, at, "data") && !out.data) out.data = Chunk{body, size};
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  // Here 1 to 7 bytes are left, too few for a header. They matter only if no data chunk was found;
  // after one they are ignored.
  if (at < fileSize && at + 8 > fileSize && !out.data) {
    why = "truncated: incomplete chunk header";
    return false;
  }
  if (!out.fmt)
    why = "no fmt chunk";
  else if (!out.data)
    why = "no data chunk";
  return out.fmt && out.data;
}

struct Format {
  int channels = 0;
  int rate = 0;
  int bits = 0;
};

bool readFormat(const Bytes& b, const Chunk& fmt, Format& f, std::string& why) {
  if (fmt.size < 16) {
    why = "fmt chunk too short";
    return false;
  }
  std::uint16_t tag = u16(b, fmt.offset);
  // The extensible header keeps the real tag in the first two bytes of its sub-format, so PCM
  // wrapped this way is accepted. A shorter header keeps the extensible tag and is turned down as
  // not PCM.
  if (tag == kFormatExtensible && fmt.size >= 40) tag = u16(b, fmt.offset + 24);  // sub-format
  f.channels = u16(b, fmt.offset + 2);
  // A rate too large for int turns negative here and is caught by the check below.
  f.rate = static_cast<int>(u32(b, fmt.offset + 4));
  f.bits = u16(b, fmt.offset + 14);
  // Bytes of one frame, a sample for each channel: 16-bit stereo must say 2 * 16 / 8 = 4.
  const int blockAlign = u16(b, fmt.offset + 12);
  if (tag != kFormatPcm) {
    why = "not PCM (format tag " + std::to_string(tag) + ")";
  } else if (f.bits != 8 && f.bits != 16) {
    why = "unsupported sample size of " + std::to_string(f.bits) + " bits (8 or 16 expected)";
  } else if (f.channels != 1 && f.channels != 2) {
    why = "unsupported channel count " + std::to_string(f.channels) + " (1 or 2 expected)";
  } else if (f.rate <= 0) {
    why = "invalid sample rate " + std::to_string(f.rate);
  } else if (blockAlign != f.channels * f.bits / 8) {
    why = "inconsistent block size " + std::to_string(blockAlign);
  } else {
    return true;
  }
  return false;
}

// The layout and format of a file whose first bytes are `b`; false with `why` on a bad file, false
// with an empty `why` when the prefix is too short to tell.
bool readLayout(const Bytes& b, std::size_t fileSize, WavLayout& layout, Format& f,
                std::string& why) {
  if (!scanChunks(b, fileSize, layout, why) || !readFormat(b, *layout.fmt, f, why)) return false;
  // Never 0, as readFormat lets only 8 or 16 bits and 1 or 2 channels through.
  const std::size_t frameBytes = static_cast<std::size_t>(f.bits / 8 * f.channels);
  if (layout.data->size % frameBytes != 0) {
    why = "truncated: data chunk ends inside a sample frame";
    return false;
  }
  return true;
}

// Needs the whole file in `b`. The layout can then be settled, so a failure here sets `why`;
// loadWav relies on this, since it ignores the result and looks at `why`.
bool decodeWav(const Bytes& b, AudioClip& clip, std::string& why) {
  WavLayout layout;
  Format f;
  if (!readLayout(b, b.size(), layout, f, why)) return false;
  const std::size_t bytesPerSample = static_cast<std::size_t>(f.bits / 8);
  const std::size_t count = layout.data->size / bytesPerSample;
  std::vector<std::int16_t> samples(count);
  const std::size_t at = layout.data->offset;
  for (std::size_t i = 0; i < count; ++i) {
    if (f.bits == 8) {
      // 8-bit samples are unsigned with silence at 128: 128 becomes 0, 0 becomes -32768 and 255
      // becomes 127 * 256 = 32512.
      samples[i] = static_cast<std::int16_t>((static_cast<int>(b[at + i]) - 128) * 256);
    } else {
      samples[i] = static_cast<std::int16_t>(u16(b, at + 2 * i));
    }
  }
  clip.sampleRate = f.rate;
  clip.channels = f.channels;
  clip.samples = std::move(samples);
  return true;
}

// Reads the data chunk of a file whose layout is known into `clip`: 16-bit sound straight into
// the samples (on a little-endian machine), 8-bit through one byte buffer.
bool readSamples(const std::string& path, const Chunk& data, const Format& f, AudioClip& clip,
                 std::string& why) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(data.offset));
  const std::size_t count = data.size / static_cast<std::size_t>(f.bits / 8);
  std::vector<std::int16_t> samples(count);
  bool ok = false;
  if (f.bits == 16 && std::endian::native == std::endian::little) {
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(data.size));
    // A file cut short since its layout was read gives a lower count and ends as a read error.
    ok = static_cast<std::size_t>(in.gcount()) == data.size;
  } else {
    Bytes raw(data.size);
    in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    ok = static_cast<std::size_t>(in.gcount()) == raw.size();
    for (std::size_t i = 0; ok && i < count; ++i)
      samples[i] = f.bits == 8 ? static_cast<std::int16_t>((static_cast<int>(raw[i]) - 128) * 256)
                               : static_cast<std::int16_t>(u16(raw, 2 * i));
  }
  if (!ok) {
    why = "read error";
    return false;
  }
  clip.sampleRate = f.rate;
  clip.channels = f.channels;
  clip.samples = std::move(samples);
  return true;
}

std::size_t framesFor(double seconds, int rate) {
  // Written as a negated comparison so that NaN gives 0 as well.
  if (!(seconds > 0) || rate <= 0) return 0;
  return static_cast<std::size_t>(std::llround(seconds * rate));
}

// The first `limit` bytes of a file (all of it when shorter); an error text when it cannot be
// opened or read, else empty.
std::string readPrefix(const std::string& path, std::size_t limit, Bytes& out,
                       std::size_t& fileSize) {
  // Opened at the end so that tellg gives the file size. Callers compare it with the size of `out`
  // to tell whether they hold the whole file.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return "cannot open the file";
  const std::streamoff end = in.tellg();
  if (end < 0) return "read error";
  fileSize = static_cast<std::size_t>(end);
  out.resize(std::min(fileSize, limit));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<std::size_t>(in.gcount()) == out.size() ? "" : "read error";
}

std::string clipError(const std::string& path, const std::string& why) {
  return "cannot read clip " + path + ": " + (why.empty() ? "read error" : why);
}

}  // namespace

std::size_t AudioClip::frames() const {
  // With samples, frames are counted from them: 88200 stereo samples are 44100 frames.
  if (samples.empty()) return lengthOnlyFrames_;
  return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
}

double AudioClip::length() const {
  return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0;
}

bool AudioClip::loadWav(const std::string& path, std::string& error) {
  // The chunks of generated clips sit in the first few bytes: the sound is then read straight into
  // the samples. Any other layout is read whole.
  constexpr std::size_t kPrefix = 4096;
  Bytes bytes;
  std::size_t size = 0;
  // Decoding goes into a separate clip, so a failed load leaves this one as it was.
  AudioClip decoded;
  std::string why = readPrefix(path, kPrefix, bytes, size);
  if (why.empty() && bytes.size() < size) {
    WavLayout layout;
    Format f;
    if (readLayout(bytes, size, layout, f, why)) {
      if (!readSamples(path, *layout.data, f, decoded, why)) {
        error = clipError(path, why);
        return false;
      }
    } else if (why.empty()) {
      // Reached for instance when a long chunk lies before the data and its end is past the
      // prefix.
      why = readPrefix(path, SIZE_MAX, bytes, size);
      if (why.empty()) decodeWav(bytes, decoded, why);
    }
  } else if (why.empty()) {
    decodeWav(bytes, decoded, why);
  }
  if (!why.empty()) {
    error = clipError(path, why);
    return false;
  }
  sampleRate = decoded.sampleRate;
  channels = decoded.channels;
  samples = std::move(decoded.samples);
  // The clip now has its samples; a path left in source_ would make decode load the file again.
  lengthOnlyFrames_ = 0;
  source_.clear();
  return true;
}

bool AudioClip::loadWavLater(const std::string& path, std::string& error) {
  if (!loadWavLength(path, error)) return false;
  // loadWavLength may have had to load the whole clip, and then nothing is left to decode.
  if (lengthOnly()) source_ = path;
  return true;
}

bool AudioClip::decode(std::string& error) {
  if (source_.empty()) return true;
  // The path is moved out first because loadWav takes it by reference and clears source_. Each
  // pending file is thus tried once.
  const std::string path = std::move(source_);
  source_.clear();
  return loadWav(path, error);
}

bool AudioClip::loadWavLength(const std::string& path, std::string& error) {
  // Generated clips keep their chunks in the first few bytes; anything else is read whole.
  constexpr std::size_t kPrefix = 4096;
  Bytes bytes;
  std::size_t size = 0;
  if (std::string why = readPrefix(path, kPrefix, bytes, size); !why.empty()) {
    error = clipError(path, why);
    return false;
  }
  WavLayout layout;
  Format f;
  std::string why;
  if (!readLayout(bytes, size, layout, f, why)) {
    // The file has to be read whole in any case, so the samples are kept too.
    if (why.empty() && bytes.size() < size) return loadWav(path, error);
    error = clipError(path, why);
    return false;
  }
  sampleRate = f.rate;
  channels = f.channels;
  // frames() uses the stored count only when there are no samples, so old ones have to go.
  samples.clear();
  source_.clear();
  // Found from sizes alone: 176400 bytes of 16-bit stereo are 176400 / 4 = 44100 frames.
  lengthOnlyFrames_ = layout.data->size / static_cast<std::size_t>(f.bits / 8 * f.channels);
  return true;
}

AudioClip AudioClip::makeSilent(double seconds, int rate) {
  AudioClip c;
  c.sampleRate = rate;
  c.channels = 1;
  c.samples.assign(framesFor(seconds, rate), 0);
  return c;
}

AudioClip AudioClip::makeTone(double seconds, double frequencyHz, int rate, float amplitude,
                              int channels) {
  AudioClip c;
  c.sampleRate = rate;
  c.channels = channels < 1 ? 1 : channels;
  // 0 for a rate of 0 or less, so the division by rate in the loop is not reached then.
  const std::size_t n = framesFor(seconds, rate);
  // The clamp keeps the peak within 16 bits; an amplitude of 0.5 gives 16383.5.
  const double a = std::clamp(static_cast<double>(amplitude), 0.0, 1.0) * 32767.0;
  c.samples.resize(n * static_cast<std::size_t>(c.channels));
  for (std::size_t i = 0; i < n; ++i) {
    const double v = a * std::sin(2.0 * std::numbers::pi * frequencyHz * i / rate);
    // All channels get the same value, interleaved: in stereo, frame 3 fills samples 6 and 7.
    for (int ch = 0; ch < c.channels; ++ch)
      c.samples[i * c.channels + ch] = static_cast<std::int16_t>(std::lround(v));
  }
  return c;
}

}  // namespace engine

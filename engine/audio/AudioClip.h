#pragma once
// Sound data in memory: 16-bit signed samples, channels interleaved. Loaded from WAV by the clip
// catalogue or made in code (synthetic clips of a chosen length for tests and generated sounds).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class AudioClip : public Asset {
 public:
  int sampleRate = 44100;             // frames per second
  int channels = 1;                   // 1 (mono) or 2 (stereo)
  std::vector<std::int16_t> samples;  // frames() * channels values

  // From the sample data; for a clip read for its length only, from its data chunk's size.
  std::size_t frames() const;
  // Seconds of sound (never from a header's own length field).
  double length() const;
  // Read for its length only: the sound itself was never decoded.
  bool lengthOnly() const { return samples.empty() && lengthOnlyFrames_ > 0; }

  // Reads a RIFF/WAVE file with PCM data (8-bit unsigned or 16-bit signed, mono or stereo);
  // unknown chunks are skipped. On failure returns false, fills `error` with one message naming
  // the file and the reason, and leaves the clip unchanged.
  bool loadWav(const std::string& path, std::string& error);
  // The same checks of the file's layout and format, but only the frame count is kept: for runs
  // without a sound device, which need a clip's length and never its sound.
  bool loadWavLength(const std::string& path, std::string& error);

  // The same checks as loadWavLength; the sound is read from `path` by the first decode().
  bool loadWavLater(const std::string& path, std::string& error);
  // Reads the sound of a clip loaded with loadWavLater (once; nothing to do otherwise). On failure
  // the clip keeps its length and stays silent.
  bool decode(std::string& error);

  static AudioClip makeSilent(double seconds, int rate = 44100);
  // A sine tone; amplitude 0..1 of full scale.
  static AudioClip makeTone(double seconds, double frequencyHz, int rate = 44100,
                            float amplitude = 0.5f, int channels = 1);

 private:
  std::size_t lengthOnlyFrames_ = 0;
  std::string source_;  // file to read the sound from on decode()
};

}  // namespace engine

// WAV files: the full decode and the length-only read, which must agree on what they accept.
#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "fuzz/InputFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static evacvr::fuzz::InputFile input;
  const std::string& path = input.write(data, size);
  engine::AudioClip full, lengthOnly;
  std::string error;
  const bool decoded = full.loadWav(path, error);
  const bool measured = lengthOnly.loadWavLength(path, error);
  if (decoded != measured || (decoded && full.frames() != lengthOnly.frames())) std::abort();
  return 0;
}

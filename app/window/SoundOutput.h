#pragma once
// The sound device of the windowed face: SDL2 pulls samples from the engine's mixer on its own
// thread, under the lock that the frame loop holds while it runs a frame. The playback clocks stay
// the engine's; this only listens to them.

#include <mutex>

#include "engine/audio/Mixer.h"

namespace evacvr {

class SoundOutput {
 public:
  SoundOutput(engine::Mixer& mixer, std::mutex& lock) : mixer_(mixer), lock_(lock) {}
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // False (and `error`) when there is no sound device; the application then runs silent.
  bool open(std::string& error);
  void close();

 private:
  static void callback(void* self, unsigned char* stream, int bytes);

  engine::Mixer& mixer_;
  std::mutex& lock_;
  unsigned device_ = 0;
  int channels_ = 2, rate_ = 48000;
};

}  // namespace evacvr

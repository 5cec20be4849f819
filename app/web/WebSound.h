#pragma once
// Sound through Web Audio: a script processor node asks the mixer for each block on the page's
// own thread, between frames, so no lock is needed. Browsers start it suspended until a tap
// (the start page's) resumes it.

#include "engine/audio/Mixer.h"

namespace evacvr {

class WebSound {
 public:
  explicit WebSound(engine::Mixer& mixer) : mixer_(mixer) {}
  ~WebSound();
  WebSound(const WebSound&) = delete;
  WebSound& operator=(const WebSound&) = delete;
  // False when the page offers no Web Audio.
  bool open();
  // Called by the page for each block: `frames` stereo frames into `out` (interleaved).
  void fill(float* out, int frames, int rate) { mixer_.mix(out, frames, 2, rate); }

 private:
  engine::Mixer& mixer_;
  bool open_ = false;
};

}  // namespace evacvr

#pragma once
// The mixer over the current scene's playing sources. Clips are resampled linearly to the device
// rate; mono clips go to every output channel, stereo clips to the first two (averaged for mono
// output). Thread-safety is the caller's (see Mixer).

#include "engine/audio/Mixer.h"

namespace engine {

class App;
class AudioSource;

class SceneMixer : public Mixer {
 public:
  explicit SceneMixer(App& app) : app_(app) {}
  void mix(float* out, int frames, int channels, int rate) override;

 private:
  App& app_;
};

// Adds one source's sound from its playhead into out (no clamping).
void mixSource(const AudioSource& source, float* out, int frames, int channels, int rate);

}  // namespace engine

#pragma once
// The mixer over the current scene's playing sources. Clips are resampled linearly to the device
// rate; mono clips go to every output channel, stereo clips to the first two (averaged for mono
// output). While a voice source plays, sources with duckUnderVoice drop by that many dB (easing
// in and out so the siren does not click); a peak limiter then keeps the sum under kCeiling, so
// the mix never clips. The ducking and limiter envelopes run on the samples mixed, so a mixer
// keeps state between calls: one mixer per output. Thread-safety is the caller's (see Mixer).

#include <vector>

#include "engine/audio/Mixer.h"

namespace engine {

class App;
class AudioSource;

class SceneMixer : public Mixer {
 public:
  static constexpr float kCeiling = 0.89f;      // about -1 dBFS
  static constexpr float kDuckSeconds = 0.03f;  // time to duck fully
  static constexpr float kRiseSeconds = 0.6f;   // time to come back up
  static constexpr float kReleaseSeconds = 0.25f;

  explicit SceneMixer(App& app) : app_(app) {}
  void mix(float* out, int frames, int channels, int rate) override;

  // Voice sources still duck the rest but are not heard: the rest of the mix alone, sample for
  // sample as it sounds under the voice (for measuring the two apart).
  bool muteVoice = false;

 private:
  App& app_;
  float duck_ = 0;     // 0: no ducking .. 1: fully ducked
  float limiter_ = 1;  // gain of the limiter
  std::vector<float> duckGain_, gains_;
  std::vector<const AudioSource*> sources_;  // kept: the device thread should not allocate
};

// Adds one source's sound from its playhead into out (no clamping); `gains`, when given, scales
// each output frame on top of the source's volume.
void mixSource(const AudioSource& source, float* out, int frames, int channels, int rate,
               const float* gains = nullptr);

}  // namespace engine

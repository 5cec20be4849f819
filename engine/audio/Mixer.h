#pragma once
// What the windowed face feeds to the sound device. A mixer renders the current sound of the
// playing sources from their playheads; it never moves the clocks, which belong to the frame.
// Not thread-safe: the windowed face holds one lock around SceneManager::frame and around mix.

namespace engine {

class Mixer {
 public:
  virtual ~Mixer() = default;
  // Overwrites out[0 .. frames * channels) with the sum of the playing sources at their volumes,
  // interleaved, at `rate` frames per second, clamped to -1..1.
  virtual void mix(float* out, int frames, int channels, int rate) = 0;
};

}  // namespace engine

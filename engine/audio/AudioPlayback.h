#pragma once
// The playing sources of a context, in the order they were started. Sources put themselves on it
// in play() and take themselves off when they stop or are destroyed, so a scene's unload leaves
// nothing behind. Main thread only; a mixer on another thread needs the caller's lock.

#include <cstdint>
#include <vector>

namespace engine {

class AudioSource;
class Scene;

class AudioPlayback {
 public:
  void add(AudioSource& s);
  void remove(AudioSource& s);
  // Advances every playing source of `scene` by dt (FrameSlot::AudioClocks).
  void advance(Scene& scene, double dt, std::uint64_t frame);
  const std::vector<AudioSource*>& playing() const { return playing_; }

  bool installed = false;  // set by installAudio

 private:
  std::vector<AudioSource*> playing_;
};

}  // namespace engine

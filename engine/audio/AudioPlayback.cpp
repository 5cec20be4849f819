#include "engine/audio/AudioPlayback.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"

namespace engine {

void AudioPlayback::add(AudioSource& s) {
  if (std::find(playing_.begin(), playing_.end(), &s) == playing_.end()) playing_.push_back(&s);
}

void AudioPlayback::remove(AudioSource& s) {
  std::erase(playing_, &s);
}

void AudioPlayback::advance(Scene& scene, double dt, std::uint64_t frame) {
  // A source that ends takes itself off the list, so walk a copy.
  const std::vector<AudioSource*> now = playing_;
  for (AudioSource* s : now)
    if (&s->scene() == &scene) s->advance(dt, frame);
}

}  // namespace engine

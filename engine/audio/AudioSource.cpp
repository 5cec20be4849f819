/*
 * Runs a playhead in game time for one clip. play() puts the source on the App's AudioPlayback
 * list, whose advance() then moves the playhead each frame until stop() or the clip's end takes
 * the source off again.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>
#include <string>

#include "engine/audio/AudioPlayback.h"
#include "engine/core/App.h"

namespace engine {

namespace {
// Frame times are float sums; a playhead this close to the end counts as there.
constexpr double kEndEpsilon = 1e-6;
}  // namespace

// The list holds plain pointers, so a source destroyed while playing has to leave it.
AudioSource::~AudioSource() {
  if (playback_) playback_->remove(*this);
}

void AudioSource::describe(TypeBuilder<AudioSource>& b) {
  b.field("clip", &AudioSource::clip, "AudioClip")
      .field("loop", &AudioSource::loop)
      .field("volume", &AudioSource::volume)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("voice", &AudioSource::voice)
      .field("duckUnderVoice", &AudioSource::duckUnderVoice)
      .operation("Play", &AudioSource::play)
      .operation("Stop", &AudioSource::stop);
}

void AudioSource::play() {
  if (!clip) {
    stop();
    return;
  }
  // A clip is read on its first play, not with the scene that names it.
  if (std::string error; !clip->decode(error)) app().log.error(error);
  playhead_ = 0;
  // Remembered so that advance() skips the frame in which playback began.
  playFrame_ = app().time.frame;
  // A restart keeps the source's place on the list and only rewinds the playhead.
  if (!playing_) {
    playing_ = true;
    playback_ = &app().state<AudioPlayback>();
    playback_->add(*this);
  }
}

void AudioSource::stop() {
  playhead_ = 0;
  if (!playing_) return;
  playing_ = false;
  if (playback_) playback_->remove(*this);
  playback_ = nullptr;
}

void AudioSource::setClip(AudioClip* c) {
  if (c == clip) return;
  stop();
  clip = c;
}

void AudioSource::onCreate() {
  if (playOnAwake) play();
}

void AudioSource::advance(double dt, std::uint64_t frame) {
  if (!playing_ || frame == playFrame_) return;
  const double len = clip ? clip->length() : 0.0;
  // Without a length there is no end to reach, and fmod by zero would give NaN.
  if (len <= 0) {
    stop();
    return;
  }
  playhead_ += dt;
  if (playhead_ < len - kEndEpsilon) return;
  if (!loop) {
    stop();
    return;
  }
  // Keeps the overshoot: in a 2 s clip, 2.5 becomes 0.5.
  playhead_ = std::fmod(playhead_, len);
  // A playhead let through by the epsilon is still below len, so fmod leaves it there: 1.9999995
  // of 2 s becomes 0 here.
  if (len - playhead_ <= kEndEpsilon) playhead_ = 0;
}

}  // namespace engine

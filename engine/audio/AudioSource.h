#pragma once
// A playback clock for one clip on a node. The clock runs on game time: installAudio advances it in
// FrameSlot::AudioClocks, so headless runs and the windowed face agree on when a clip ends. Only
// play(), stop(), the clip's end and the scene's unload change whether it plays; the node's
// activity and the component's enabled state do not (a closing line goes on after its panel is
// switched off).

#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {

class AudioPlayback;

class AudioSource : public Component {
 public:
  AudioClip* clip = nullptr;
  bool loop = false;
  float volume = 1.0f;       // 0..1, used by the mixer
  bool playOnAwake = false;  // play when the component is first created
  bool voice = false;        // a spoken line: while one plays, the sources below duck
  float duckUnderVoice = 0;  // dB this source drops by while a voice line plays (0: none)

  ~AudioSource() override;
  static void describe(TypeBuilder<AudioSource>& b);

  // Plays the clip from its start (restarting it if playing). With no clip nothing plays.
  void play();
  void stop();
  bool isPlaying() const { return playing_; }
  // Playhead in seconds from the start of the clip; 0 when not playing.
  double time() const { return playing_ ? playhead_ : 0.0; }
  // Changing the clip stops playback: the playhead means nothing in another clip.
  void setClip(AudioClip* c);

  void onCreate() override;

  // FrameSlot::AudioClocks: moves the playhead by dt, wrapping or stopping at the clip's end. A
  // source played earlier in the same frame does not move until the next one.
  void advance(double dt, std::uint64_t frame);

 private:
  bool playing_ = false;
  double playhead_ = 0;
  std::uint64_t playFrame_ = 0;
  AudioPlayback* playback_ = nullptr;  // the list this source is on while playing
};

}  // namespace engine

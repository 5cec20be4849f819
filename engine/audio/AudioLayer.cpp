/*
 * Creates the audio services in the App and hooks the playback clocks into the frame.
 */
#include "engine/audio/AudioLayer.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioPlayback.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"

namespace engine {

void installAudio(App& app) {
  AudioPlayback& playback = app.state<AudioPlayback>();
  // A second hook would advance every playhead twice per frame.
  if (playback.installed) return;
  playback.installed = true;
  // Creates the catalogue now, so that later lookups find it.
  app.state<AudioClips>();
  app.hooks.install(FrameSlot::AudioClocks, [&app](Scene& scene) {
    app.get<AudioPlayback>().advance(scene, app.time.deltaTime, app.time.frame);
  });
}

void registerAudioTypes(Registry& registry) {
  registry.add<AudioSource>("AudioSource");
  registry.add<Animator>("Animator");
}

}  // namespace engine

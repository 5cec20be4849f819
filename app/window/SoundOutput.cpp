/*
 * Opens the default playback device, stores the channel count and rate it really got, and passes
 * them to the mixer each time SDL asks for samples.
 */
#include "app/window/SoundOutput.h"

#include <SDL2/SDL.h>

#include <string>

namespace evacvr {

SoundOutput::~SoundOutput() {
  close();
}

bool SoundOutput::open(std::string& error) {
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no sound: ") + SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SoundOutput::callback;
  want.userdata = this;
  // The sample format may not change, so SDL converts if needed and the callback can write floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device_ == 0) {
    error = std::string("no sound device: ") + SDL_GetError();
    return false;
  }
  // The device opens paused, so both values are in place before the first callback.
  channels_ = have.channels;
  rate_ = have.freq;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

// SDL waits for a running callback here, so the caller must not hold the lock.
void SoundOutput::close() {
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void SoundOutput::callback(void* self, unsigned char* stream, int bytes) {
  auto& out = *static_cast<SoundOutput*>(self);
  const int frames = bytes / static_cast<int>(sizeof(float)) / out.channels_;
  std::lock_guard<std::mutex> guard(out.lock_);
  out.mixer_.mix(reinterpret_cast<float*>(stream), frames, out.channels_, out.rate_);
}

}  // namespace evacvr

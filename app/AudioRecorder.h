#pragma once
// The headless face's ears: at the end of every frame it mixes the frame's stretch of game time
// from the playheads, through the same mixer the sound device uses, into a WAV file. What a
// participant would have heard can then be measured after the run.

#include <memory>
#include <string>

#include "engine/core/App.h"

namespace evacvr {

class AudioRecorder {
 public:
  static constexpr int kRate = 22050;  // mono; ample for speech and the siren

  AudioRecorder();
  ~AudioRecorder();

  // Starts writing to `path` and hooks into app's frames. False and `error` when it cannot.
  bool start(engine::App& app, const std::string& path, bool muteVoice, std::string& error);
  // Writes the header's sizes; false when anything could not be written.
  bool finish();

 private:
  struct State;
  std::shared_ptr<State> state_;  // shared with the frame hook, which may outlive this
};

}  // namespace evacvr

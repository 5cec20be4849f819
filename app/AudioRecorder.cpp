/*
 * Records the mix by working out at the end of each frame how many samples game time has reached
 * and writing just those still missing. start installs the hook that does this; finish closes the
 * file and leaves the hook idle.
 */
#include "app/AudioRecorder.h"

#include <cmath>
#include <vector>

#include "engine/audio/SceneMixer.h"
#include "engine/audio/WavWriter.h"

namespace evacvr {

struct AudioRecorder::State {
  explicit State(engine::App& app) : mixer(app) {}
  engine::SceneMixer mixer;
  engine::WavWriter wav;
  std::vector<float> buffer;
  std::int64_t written = 0;  // samples so far: the frames' game time decides how many are due
  bool open = false;
};

AudioRecorder::AudioRecorder() = default;

AudioRecorder::~AudioRecorder() {
  finish();
}

bool AudioRecorder::start(engine::App& app, const std::string& path, bool muteVoice,
                          std::string& error) {
  state_ = std::make_shared<State>(app);
  state_->mixer.muteVoice = muteVoice;
  if (!state_->wav.open(path, 1, kRate, error)) return false;
  state_->open = true;
  // A weak reference, so the hook does nothing once the recorder is gone.
  std::weak_ptr<State> weak = state_;
  const std::int64_t origin = std::llround(app.time.time * kRate);
  app.hooks.install(engine::FrameSlot::Output, [weak, &app, origin](engine::Scene&) {
    auto s = weak.lock();
    if (!s || !s->open) return;
    // Counting from the origin keeps rounding errors from adding up: a frame of 1/60 s is 367.5
    // samples, so frames get 367 or 368.
    const std::int64_t due = std::llround(app.time.time * kRate) - origin - s->written;
    if (due <= 0) return;
    s->buffer.resize(static_cast<std::size_t>(due));
    s->mixer.mix(s->buffer.data(), static_cast<int>(due), 1, kRate);
    s->wav.write(s->buffer.data(), s->buffer.size());
    s->written += due;
  });
  return true;
}

bool AudioRecorder::finish() {
  // A repeated call, such as the destructor's, returns true without closing again.
  if (!state_ || !state_->open) return true;
  state_->open = false;
  return state_->wav.close();
}

}  // namespace evacvr

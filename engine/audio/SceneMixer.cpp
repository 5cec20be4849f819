/*
 * Renders one block of sound from the current scene's playing sources. mix() collects those
 * sources, computes a ducking envelope for the block, adds each source through mixSource(), then
 * runs the limiter over the sum. Playheads are only read, while duck_ and limiter_ carry over so
 * that consecutive blocks join without a jump in gain.
 */
#include "engine/audio/SceneMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioPlayback.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/SceneManager.h"

namespace engine {

namespace {

// Sample of one clip channel at a fractional frame position; the last frame holds (or, looping,
// blends into the first).
float sampleAt(const AudioClip& clip, double pos, int channel, bool loop) {
  const std::size_t n = clip.frames();
  const auto i0 = static_cast<std::size_t>(pos);
  std::size_t i1 = i0 + 1;
  // Past the last frame the neighbour is frame 0 when looping, otherwise the last frame itself, so
  // the read stays inside the samples.
  if (i1 >= n) i1 = loop ? 0 : n - 1;
  const auto frac = static_cast<float>(pos - static_cast<double>(i0));
  const std::size_t ch = static_cast<std::size_t>(channel);
  const std::size_t stride = static_cast<std::size_t>(clip.channels);
  const float a = clip.samples[i0 * stride + ch] / 32768.0f;
  const float b = clip.samples[i1 * stride + ch] / 32768.0f;
  return a + (b - a) * frac;
}

}  // namespace

void mixSource(const AudioSource& source, float* out, int frames, int channels, int rate,
               const float* gains) {
  const AudioClip* clip = source.clip;
  if (!clip || clip->samples.empty() || clip->sampleRate <= 0 || rate <= 0 || channels <= 0) return;
  const float volume = std::clamp(source.volume, 0.0f, 1.0f);
  if (volume == 0) return;
  const double n = static_cast<double>(clip->frames());
  // Clip frames per output frame: a 22050 Hz clip on a 44100 Hz device advances 0.5, so every
  // second output frame is interpolated.
  const double step = static_cast<double>(clip->sampleRate) / rate;
  const double start = source.time() * clip->sampleRate;
  const bool stereo = clip->channels >= 2;
  for (int i = 0; i < frames; ++i) {
    double pos = start + step * i;
    if (source.loop) {
      // Wraps within the block, since a short loop may repeat several times in one call.
      pos = std::fmod(pos, n);
    } else if (pos >= n) {
      break;
    }
    float* frame = out + static_cast<std::size_t>(i) * channels;
    const float gain = gains ? volume * gains[i] : volume;
    if (!stereo) {
      const float v = sampleAt(*clip, pos, 0, source.loop) * gain;
      for (int c = 0; c < channels; ++c)
        frame[c] += v;
    } else if (channels == 1) {
      // Halving the sum keeps two full-scale channels within full scale.
      frame[0] += 0.5f *
                  (sampleAt(*clip, pos, 0, source.loop) + sampleAt(*clip, pos, 1, source.loop)) *
                  gain;
    } else {
      // Output channels beyond the second get nothing from a stereo clip.
      frame[0] += sampleAt(*clip, pos, 0, source.loop) * gain;
      frame[1] += sampleAt(*clip, pos, 1, source.loop) * gain;
    }
  }
}

void SceneMixer::mix(float* out, int frames, int channels, int rate) {
  if (frames <= 0 || channels <= 0 || rate <= 0) return;
  const std::size_t count = static_cast<std::size_t>(frames) * channels;
  std::fill(out, out + count, 0.0f);
  Scene* scene = app_.scenes().current();
  // find() rather than state(): mixing must not create a service, and without the list the block
  // is silent.
  AudioPlayback* playback = app_.find<AudioPlayback>();
  sources_.clear();
  bool speaking = false;
  if (scene && playback)
    for (const AudioSource* s : playback->playing())
      if (&s->scene() == scene) {
        sources_.push_back(s);
        speaking = speaking || (s->voice && s->clip);
      }

  // The ducking envelope, one value per frame.
  duckGain_.resize(static_cast<std::size_t>(frames));
  // Envelope change per output frame: at 48000 Hz a full duck takes 1440 frames and the way back
  // 28800.
  const float down = 1.0f / (kDuckSeconds * rate), up = 1.0f / (kRiseSeconds * rate);
  for (float& d : duckGain_) {
    // Advances even when no source ducks, so a source that starts mid-line meets the envelope at
    // its current depth.
    duck_ = speaking ? std::min(1.0f, duck_ + down) : std::max(0.0f, duck_ - up);
    d = duck_;
  }
  gains_.resize(duckGain_.size());
  for (const AudioSource* s : sources_) {
    if (s->voice) {
      if (!muteVoice) mixSource(*s, out, frames, channels, rate);
      continue;
    }
    if (s->duckUnderVoice <= 0) {
      mixSource(*s, out, frames, channels, rate);
      continue;
    }
    // Decibels to linear gain: 20 dB gives 0.1, and with the envelope at 0.5 the source plays at 1
    // + (0.1 - 1) * 0.5 = 0.55.
    const float floor = std::pow(10.0f, -s->duckUnderVoice / 20.0f);
    for (std::size_t i = 0; i < gains_.size(); ++i)
      gains_[i] = 1.0f + (floor - 1.0f) * duckGain_[i];
    mixSource(*s, out, frames, channels, rate, gains_.data());
  }

  // Peak limiter: instant attack (no frame ever passes the ceiling), smooth release.
  const float release = 1.0f - std::exp(-1.0f / (kReleaseSeconds * rate));
  for (int i = 0; i < frames; ++i) {
    float* frame = out + static_cast<std::size_t>(i) * channels;
    float peak = 0;
    for (int c = 0; c < channels; ++c)
      peak = std::max(peak, std::abs(frame[c]));
    // The gain drops before the frame is scaled: a peak of 1.78 sets it to 0.5 and comes out at
    // 0.89. All channels share it, which preserves the stereo balance.
    if (peak * limiter_ > kCeiling) limiter_ = kCeiling / peak;
    // The clamp catches rounding in the product, which could land just above the ceiling.
    for (int c = 0; c < channels; ++c)
      frame[c] = std::clamp(frame[c] * limiter_, -kCeiling, kCeiling);
    limiter_ += (1.0f - limiter_) * release;
  }
}

}  // namespace engine

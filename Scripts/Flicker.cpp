/*
 * Computes a smooth noise for each flame as a sum of three sines and applies it to position,
 * height and light. The sines that depend on time are kept in FlickerWaveTable, one entry per
 * speed, and shared by the scene's flickers; the parts that depend on seed and channel are kept in
 * each Flicker. In update, prepare brings both up to date and mix joins them by the angle-sum
 * rule, so prepare has to come before mix.
 */
#include "Scripts/Flicker.h"

#include <cmath>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Light.h"

namespace evacvr {

namespace {

constexpr double kTwoPi = 2.0 * 3.14159265358979;
constexpr double kFastRates[2] = {1.93, 3.71};
// These scales and the weights below repeat the literals in noise(double, int); change both places
// together or the two forms of the noise part ways. The weights add up to 1.9, the divisor that
// holds the result within -1..1.
constexpr double kPhaseScales[3] = {1.7, 2.9, 0.4};
constexpr double kWeights[3] = {1.0, 0.6, 0.3};

double channelKey(int seed, int channel) {
  return static_cast<double>(seed * 7 + channel * 13 + 1);
}

// This frame's waves of the scene's flickers, one entry per speed in use.
class FlickerWaveTable : public engine::SceneExtension {
 public:
  explicit FlickerWaveTable(engine::Scene&) {}

  // The reference points into a vector, so a later call with a new speed may leave it dangling;
  // use it within the same update.
  FlickerWaves& at(double t, float speed) {
    for (FlickerWaves& w : waves_)
      if (w.speed() == speed) {
        if (w.time() != t) w.at(t, speed);
        return w;
      }
    FlickerWaves& made = waves_.emplace_back();
    made.at(t, speed);
    return made;
  }

 private:
  std::vector<FlickerWaves> waves_;
};

}  // namespace

void FlickerWaves::at(double t, float s) {
  time_ = t;
  speed_ = s;
  // Clearing the mask is enough: the old sines stay in place but count as not made.
  made_ = 0;
}

void FlickerWaves::need(unsigned mask) {
  if (!(mask & ~made_)) return;  // every flicker after the first of its speed this frame
  const double wt = kTwoPi * static_cast<double>(speed_) * time_;
  for (int i = 0; i < kRates; ++i)
    if ((mask & ~made_) & (1u << i)) {
      const double rate = i < 9 ? 0.83 + 0.05 * (i - 4) : kFastRates[i - 9];
      sin_[i] = std::sin(wt * rate);
      cos_[i] = std::cos(wt * rate);
    }
  made_ |= mask;
}

void Flicker::describe(engine::TypeBuilder<Flicker>& b) {
  b.field("light", &Flicker::light, "Light")
      .field("amount", &Flicker::amount)
      .field("stretch", &Flicker::stretch)
      .field("sway", &Flicker::sway)
      .field("speed", &Flicker::speed)
      .field("seed", &Flicker::seed);
}

float Flicker::noise(double t, int channel) const {
  // Three sines of unrelated rates; the seed and channel shift their phases and rates.
  const double k = channelKey(seed, channel);
  const double w = kTwoPi * static_cast<double>(speed);
  const double s = std::sin(w * t * (0.83 + 0.05 * std::fmod(k, 5.0)) + k * 1.7) +
                   0.6 * std::sin(w * t * 1.93 + k * 2.9) + 0.3 * std::sin(w * t * 3.71 + k * 0.4);
  return static_cast<float>(s / 1.9);
}

void Flicker::makePhases() {
  for (int c = 0; c < static_cast<int>(phases_.size()); ++c) {
    const double k = channelKey(seed, c);
    Phases& p = phases_[c];
    // A negative seed gives a negative remainder, so adding 4 maps -4..4 to index 0..8. Seed 0,
    // channel 1: k = 14, remainder 4, index 8, which need() turns into the rate 0.83 + 0.05 * 4 =
    // 1.03.
    p.rate = static_cast<int>(std::fmod(k, 5.0)) + 4;
    for (int i = 0; i < 3; ++i) {
      p.sin[i] = std::sin(k * kPhaseScales[i]);
      p.cos[i] = std::cos(k * kPhaseScales[i]);
    }
  }
  rates_ = 3u << 9;
  for (const Phases& p : phases_)
    rates_ |= 1u << p.rate;
  phasesSeed_ = seed;
}

void Flicker::prepare(FlickerWaves& waves) {
  if (phasesSeed_ != seed) makePhases();
  waves.need(rates_);
}

float Flicker::noise(FlickerWaves& waves, int channel) {
  prepare(waves);
  return mix(waves, channel);
}

float Flicker::mix(const FlickerWaves& waves, int channel) const {
  const Phases& p = phases_[channel];
  // sin(a + b) = sin a cos b + cos a sin b, with a from the shared waves.
  const double s = (waves.sin(p.rate) * p.cos[0] + waves.cos(p.rate) * p.sin[0]) +
                   kWeights[1] * (waves.sin(9) * p.cos[1] + waves.cos(9) * p.sin[1]) +
                   kWeights[2] * (waves.sin(10) * p.cos[2] + waves.cos(10) * p.sin[2]);
  return static_cast<float>(s / 1.9);
}

void Flicker::start() {
  // update offsets from these stored values, not the current ones, so the swings do not add up
  // from frame to frame.
  position_ = node().localPosition();
  scale_ = node().localScale();
  if (light) intensity_ = light->intensity;
}

void Flicker::update() {
  FlickerWaves& w = scene().extension<FlickerWaveTable>().at(app().time.time, speed);
  prepare(w);
  engine::Node& n = node();
  n.setLocalPosition(position_ + sway * glm::vec3(mix(w, 1), 0.5f * mix(w, 2), mix(w, 3)));
  n.setLocalScale({scale_.x, scale_.y * (1 + stretch * mix(w, 0)), scale_.z});
  if (light) light->intensity = intensity_ * (1 + amount * mix(w, 4));
}

}  // namespace evacvr

#pragma once
// Restless fire: moves its object about its authored place, stretches it up and down, and (with
// a light) varies the light's intensity, all by a smooth noise of game time, so runs repeat. Each
// flame gets its own seed and no two flicker together.

#include <array>
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {
class Light;
}

namespace evacvr {

// The sines and cosines of the noise's waves at one game time and speed. Every flicker of that
// speed shares them, so a frame takes a few sines per speed rather than fifteen per flame.
class FlickerWaves {
 public:
  // The slow wave's rate is 0.83 + 0.05 m, m = k mod 5 in -4..4 (the sign of k); then the two
  // fast ones.
  static constexpr int kRates = 11;

  // Starts a frame: nothing made yet at this time.
  void at(double t, float speed);
  double time() const { return time_; }
  float speed() const { return speed_; }
  // Makes the rates of `mask` (a bit per rate) not yet made at this time.
  void need(unsigned mask);
  double sin(int rate) const { return sin_[rate]; }
  double cos(int rate) const { return cos_[rate]; }

 private:
  double time_ = 0;
  float speed_ = 0;
  unsigned made_ = 0;
  std::array<double, kRates> sin_{}, cos_{};
};

class Flicker : public engine::Component {
 public:
  engine::Light* light = nullptr;  // none: only the object moves
  float amount = 0.3f;             // the light's intensity swings by this fraction either way
  float stretch = 0.2f;            // the object's height swings by this fraction
  float sway = 0.05f;              // metres the object wanders sideways and up
  float speed = 3.0f;              // about this many swings a second
  int seed = 0;

  // The noise at game time t, in -1..1; `channel` picks one of several independent ones.
  float noise(double t, int channel) const;
  // The same noise from the waves at t for this speed (equal to a few parts in a billion).
  float noise(FlickerWaves& waves, int channel);

  void start() override;
  void update() override;

  static void describe(engine::TypeBuilder<Flicker>& b);

 private:
  // Per channel, for phasesSeed_: which slow rate, and the sines and cosines of the phases.
  struct Phases {
    int rate = 0;
    std::array<double, 3> sin{}, cos{};
  };
  void makePhases();
  // Phases for the current seed, and the waves' rates they use made at the waves' time.
  void prepare(FlickerWaves& waves);
  float mix(const FlickerWaves& waves, int channel) const;

  glm::vec3 position_{0};
  glm::vec3 scale_{1};
  float intensity_ = 0;
  std::array<Phases, 5> phases_{};
  unsigned rates_ = 0;             // the waves' rates the channels use, a bit each
  std::optional<int> phasesSeed_;  // the seed phases_ was made for
};

}  // namespace evacvr

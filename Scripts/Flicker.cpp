#include "Scripts/Flicker.h"

#include <cmath>

#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/render/Light.h"

namespace evacvr {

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
  const double k = static_cast<double>(seed * 7 + channel * 13 + 1);
  const double w = 2.0 * 3.14159265358979 * static_cast<double>(speed);
  const double s = std::sin(w * t * (0.83 + 0.05 * std::fmod(k, 5.0)) + k * 1.7) +
                   0.6 * std::sin(w * t * 1.93 + k * 2.9) + 0.3 * std::sin(w * t * 3.71 + k * 0.4);
  return static_cast<float>(s / 1.9);
}

void Flicker::start() {
  position_ = node().localPosition();
  scale_ = node().localScale();
  if (light) intensity_ = light->intensity;
}

void Flicker::update() {
  const double t = app().time.time;
  engine::Node& n = node();
  n.setLocalPosition(position_ + sway * glm::vec3(noise(t, 1), 0.5f * noise(t, 2), noise(t, 3)));
  n.setLocalScale({scale_.x, scale_.y * (1 + stretch * noise(t, 0)), scale_.z});
  if (light) light->intensity = intensity_ * (1 + amount * noise(t, 4));
}

}  // namespace evacvr

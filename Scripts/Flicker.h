#pragma once
// Restless fire: moves its object about its authored place, stretches it up and down, and (with
// a light) varies the light's intensity, all by a smooth noise of game time, so runs repeat. Each
// flame gets its own seed and no two flicker together.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {
class Light;
}

namespace evacvr {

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

  void start() override;
  void update() override;

  static void describe(engine::TypeBuilder<Flicker>& b);

 private:
  glm::vec3 position_{0};
  glm::vec3 scale_{1};
  float intensity_ = 0;
};

}  // namespace evacvr

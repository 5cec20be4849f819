#pragma once
// Global physics settings of a context (app.state<PhysicsSettings>()).

namespace engine {

struct PhysicsSettings {
  // Whether ray casts report trigger colliders.
  bool queriesHitTriggers = true;
};

}  // namespace engine

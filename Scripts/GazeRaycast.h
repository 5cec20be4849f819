#pragma once
// The system's own gaze ray, for gaze-teleport targets only. Every frame it casts along its node's
// forward axis and selects the GazeTeleport on the node of the nearest collider hit (that node
// only). On a change it resets the target it leaves (gazing, timer; no exit notification) and
// calls the new target's OnGazeEnter. It never counts time and never clicks.

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Signal.h"

namespace engine {
class Node;
}

namespace evacvr {

class GazeTeleport;

class GazeRaycast : public engine::Component {
 public:
  float maxDistance = 10;

  // The target looked at now, or nullptr.
  GazeTeleport* target() const { return currentTarget; }

  void onCreate() override;
  void update() override;

  static void describe(engine::TypeBuilder<GazeRaycast>& b);

 private:
  void ClearGaze();
  void forgetWithin(engine::Node& destroyed);

  GazeTeleport* currentTarget = nullptr;
  engine::Connection destroying_;
};

}  // namespace evacvr

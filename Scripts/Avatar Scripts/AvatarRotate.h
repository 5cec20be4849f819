#pragma once
// Keeps a body object a set distance behind the head camera on the ground plane, facing the
// participant's heading. It holds still while the head pitches beyond the limits (looking down at
// the body must not make it swing) or looks nearly straight up or down. Runs late in the frame,
// after the camera has moved.

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace evacvr {

class AvatarRotate : public engine::Component {
 public:
  engine::Node* cameraTransform = nullptr;
  float followDistance = 0.2f;
  float minPitch = -60.0f;  // degrees, positive looking up
  float maxPitch = 80.0f;

  void lateUpdate() override;

  static void describe(engine::TypeBuilder<AvatarRotate>& b);
};

}  // namespace evacvr

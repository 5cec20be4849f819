#pragma once
// Keeps a body object a set distance behind the head camera on the ground plane, turned to the
// camera's Euler heading. Unlike AvatarRotate it follows at every pitch, during the per-frame work.

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace evacvr {

class Body_Rotation : public engine::Component {
 public:
  engine::Node* cameraTransform = nullptr;
  float offsetDistance = 0.3f;

  void update() override;

  static void describe(engine::TypeBuilder<Body_Rotation>& b);
};

}  // namespace evacvr

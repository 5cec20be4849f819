#pragma once
// Turns the rigid body on its own object to the head camera's heading through the physics
// engine's per-step rotation request, so contacts see the body turned within the same step.

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody.h"

namespace evacvr {

class Rotate_Lock : public engine::Component {
 public:
  engine::Node* mainCamera = nullptr;

  void onCreate() override;
  void fixedUpdate() override;

  static void describe(engine::TypeBuilder<Rotate_Lock>& b);

 private:
  engine::Rigidbody* rb = nullptr;
};

}  // namespace evacvr

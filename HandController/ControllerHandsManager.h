#pragma once
// Passes a controller's trigger and grip values to the hand model's animator as the float
// parameters "Trigger" and "Grip". The two input actions are named in the scene; they are
// enabled and disabled with the component, so a disabled hand receives nothing.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Signal.h"
#include "engine/input/InputAction.h"

namespace evacvr {

class ControllerHandsManager : public engine::Component {
 public:
  std::string triggerActionReference;  // action names; empty: not set
  std::string gripActionReference;
  engine::Animator* handAnimator = nullptr;  // always replaced by the animator on this object

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

  void SetupInputActions();
  void UpdateHandAnimation(const std::string& parameterName, float value);

  static void describe(engine::TypeBuilder<ControllerHandsManager>& b);

 private:
  engine::InputAction* actionNamed(const std::string& name);

  // Held for the component's life so no handler outlives it.
  engine::Connection triggerPerformed_, triggerCancelled_, gripPerformed_, gripCancelled_;
};

}  // namespace evacvr

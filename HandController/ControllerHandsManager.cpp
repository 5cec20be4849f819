/*
 * Two input actions drive one animator. onCreate() finds the animator and then subscribes a
 * performed and a cancelled handler for the trigger and for the grip; the four handlers end in
 * UpdateHandAnimation(). No action pointer is stored in the class: onEnable() and onDisable() look
 * the actions up again by name.
 */
#include "HandController/ControllerHandsManager.h"

#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/input/InputActions.h"

namespace evacvr {

void ControllerHandsManager::describe(engine::TypeBuilder<ControllerHandsManager>& b) {
  b.field("triggerActionReference", &ControllerHandsManager::triggerActionReference)
      .field("gripActionReference", &ControllerHandsManager::gripActionReference)
      .field("handAnimator", &ControllerHandsManager::handAnimator, "Animator");
}

// Null stands for an unset name, and callers must test for it. Otherwise the pointer refers to an
// action held by the app's InputActions, so it is not the caller's to delete.
engine::InputAction* ControllerHandsManager::actionNamed(const std::string& name) {
  if (name.empty()) return nullptr;
  return &app().state<engine::InputActions>().action(name);
}

void ControllerHandsManager::onCreate() {
  handAnimator = node().getComponent<engine::Animator>();
  SetupInputActions();
}

void ControllerHandsManager::SetupInputActions() {
  engine::InputAction* trigger = actionNamed(triggerActionReference);
  engine::InputAction* grip = actionNamed(gripActionReference);
  // Both names are needed: if one is empty, neither control is subscribed and the fingers stay as
  // they are.
  if (!trigger || !grip) {
    app().log.warning("Input Action References are not set in the Inspector");
    return;
  }
  // The handler ignores the float it is given and reads the action itself, so it holds the action
  // pointer as well as this.
  triggerPerformed_ = trigger->subscribePerformed(
      [this, trigger](float) { UpdateHandAnimation("Trigger", trigger->value()); });
  triggerCancelled_ =
      trigger->subscribeCancelled([this](float) { UpdateHandAnimation("Trigger", 0); });
  gripPerformed_ =
      grip->subscribePerformed([this, grip](float) { UpdateHandAnimation("Grip", grip->value()); });
  gripCancelled_ = grip->subscribeCancelled([this](float) { UpdateHandAnimation("Grip", 0); });
}

void ControllerHandsManager::onEnable() {
  if (auto* a = actionNamed(triggerActionReference)) a->enable();
  if (auto* a = actionNamed(gripActionReference)) a->enable();
}

void ControllerHandsManager::onDisable() {
  if (auto* a = actionNamed(triggerActionReference)) a->disable();
  if (auto* a = actionNamed(gripActionReference)) a->disable();
}

void ControllerHandsManager::UpdateHandAnimation(const std::string& parameterName, float value) {
  if (handAnimator) handAnimator->setFloat(parameterName, value);
}

}  // namespace evacvr

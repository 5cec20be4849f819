/*
 * Stores each accepted value before emitting it, so a handler that calls value() already sees the
 * new one.
 */
#include "engine/input/InputAction.h"

namespace engine {

void InputAction::disable() {
  enabled_ = false;
  value_ = 0;
}

void InputAction::perform(float value) {
  if (!enabled_) return;
  value_ = value;
  performed_.emit(value);
}

void InputAction::cancel(float value) {
  if (!enabled_) return;
  value_ = value;
  cancelled_.emit(value);
}

}  // namespace engine

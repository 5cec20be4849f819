#pragma once
// Base of the controls the pointer talks to (Button, Toggle, InputField). The pointer sends its
// events to the nearest node at or above the hit graphic that carries a Selectable; a control that
// is not interactable, or not active and enabled, ignores clicks.

#include "engine/core/Component.h"

namespace engine {

class Selectable : public Component {
 public:
  bool interactable = true;

  bool hovered() const { return hovered_; }
  bool acceptsClicks() const { return interactable && isActiveAndEnabled(); }

  virtual void pointerEnter() { hovered_ = true; }
  virtual void pointerExit() { hovered_ = false; }
  virtual void pointerClick() {}

 private:
  bool hovered_ = false;
};

}  // namespace engine

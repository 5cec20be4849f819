/*
 * Runs a click through the scene's actions first and the code subscribers second; creation syncs
 * the action list with its entries.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::pointerClick() {
  click();
}

void Button::click() {
  actions_.run(*this, onClickActions);
  onClick.emit();
}

void Button::onCreate() {
  actions_.sync(*this, onClickActions);
}

void Button::describe(TypeBuilder<Button>& b) {
  b.field("interactable", &Button::interactable);
  // The scene key "onClick" fills the action strings, not the signal of that name.
  b.field("onClick", &Button::onClickActions);
}

}  // namespace engine

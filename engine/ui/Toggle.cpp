/*
 * Changes a toggle's state under the rules of its group. Both setters and a click end in set,
 * which first brings the group registration up to date, may refuse to switch off, then updates the
 * graphic and the other members before this toggle notifies.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::setIsOn(bool on) {
  set(on, true);
}

void Toggle::setIsOnWithoutNotify(bool on) {
  set(on, false);
}

void Toggle::set(bool on, bool notify) {
  syncGroup();
  if (isOn == on) return;
  // If this is the only member on, the call ends below with no change and no notification; a
  // second member that is on lets it through.
  if (!on && registeredWith_ && !registeredWith_->allowSwitchOff) {
    bool otherOn = false;
    for (Toggle* t : registeredWith_->toggles())
      otherOn = otherOn || (t != this && t->isOn);
    if (!otherOn) return;  // the group keeps its one choice
  }
  // Stored before any notification, so handlers see the new state and a nested call with the same
  // value returns early.
  isOn = on;
  showState();
  if (on && registeredWith_) registeredWith_->turnOthersOff(*this, notify);
  if (notify) notifyChanged();
}

void Toggle::notifyChanged() {
  actions_.run(*this, onValueChangedActions);
  onValueChanged.emit(isOn);
}

void Toggle::setGroup(ToggleGroup* g) {
  group = g;
  syncGroup();
}

void Toggle::syncGroup() {
  if (group == registeredWith_) return;
  // remove and add also update registeredWith_, which is why it is not assigned here.
  if (registeredWith_) registeredWith_->remove(*this);
  if (group) group->add(*this);
}

void Toggle::pointerClick() {
  setIsOn(!isOn);
}

void Toggle::onCreate() {
  actions_.sync(*this, onValueChangedActions);
  syncGroup();
  showState();
}

void Toggle::showState() {
  if (graphic) graphic->setEnabled(isOn);
}

void Toggle::onDestroy() {
  if (registeredWith_) registeredWith_->remove(*this);
  group = nullptr;
}

void Toggle::describe(TypeBuilder<Toggle>& b) {
  b.field("interactable", &Toggle::interactable);
  b.field("isOn", &Toggle::isOn);
  b.field("group", &Toggle::group, "ToggleGroup");
  b.field("graphic", &Toggle::graphic, "Graphic");
  b.field("onValueChanged", &Toggle::onValueChangedActions);
}

}  // namespace engine

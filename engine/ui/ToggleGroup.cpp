/*
 * Holds the member list and keeps it in step with each toggle's registeredWith_. One walk of the
 * scene fills the list when it is first needed; later changes come through add and remove.
 * setAllTogglesOff and turnOthersOff write isOn directly instead of calling Toggle::set, so the
 * rule that protects the last choice does not stop them.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Toggle.h"

namespace engine {

const std::vector<Toggle*>& ToggleGroup::toggles() {
  scanScene();
  return members_;
}

std::vector<Toggle*> ToggleGroup::activeToggles() {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles())
    if (t->isOn) out.push_back(t);
  return out;
}

bool ToggleGroup::anyTogglesOn() {
  const auto& ts = toggles();
  return std::any_of(ts.begin(), ts.end(), [](const Toggle* t) { return t->isOn; });
}

void ToggleGroup::setAllTogglesOff(bool notify) {
  // A copy, because notifyChanged runs handlers that may add or remove members during the loop.
  const std::vector<Toggle*> ts = toggles();
  for (Toggle* t : ts) {
    if (!t->isOn) continue;
    t->isOn = false;
    t->showState();
    if (notify) t->notifyChanged();
  }
}

void ToggleGroup::turnOthersOff(Toggle& on, bool notify) {
  const std::vector<Toggle*> ts = toggles();
  for (Toggle* t : ts) {
    if (t == &on || !t->isOn) continue;
    // Members go off one at a time, so a handler run from this loop may still see later ones on.
    t->isOn = false;
    t->showState();
    if (notify) t->notifyChanged();
  }
}

void ToggleGroup::scanScene() {
  if (scanned_) return;
  // Set before the walk because add calls scanScene again; otherwise the two would recurse without
  // end.
  scanned_ = true;
  // Toggles loaded with the scene join in scene order, hidden ones included.
  scene().forEachNode([this](Node& n) {
    for (Toggle* t : n.getComponents<Toggle>())
      if (t->group == this) add(*t);
  });
}

void ToggleGroup::add(Toggle& t) {
  // This scan may already add t, whose group field can name this group by now; the find below then
  // prevents a second entry.
  scanScene();
  if (t.registeredWith_ && t.registeredWith_ != this) t.registeredWith_->remove(t);
  if (std::find(members_.begin(), members_.end(), &t) == members_.end()) members_.push_back(&t);
  t.registeredWith_ = this;
}

void ToggleGroup::remove(Toggle& t) {
  members_.erase(std::remove(members_.begin(), members_.end(), &t), members_.end());
  if (t.registeredWith_ == this) t.registeredWith_ = nullptr;
}

void ToggleGroup::onCreate() {
  scanScene();
}

void ToggleGroup::onDestroy() {
  // Clears the back pointers so that no member later calls remove on a destroyed group.
  for (Toggle* t : members_)
    t->registeredWith_ = nullptr;
  members_.clear();
  // Also toggles that name this group but never joined, so none keeps a dangling pointer.
  scene().forEachNode([this](Node& n) {
    for (Toggle* t : n.getComponents<Toggle>())
      if (t->group == this) t->group = nullptr;
  });
}

void ToggleGroup::describe(TypeBuilder<ToggleGroup>& b) {
  b.field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

}  // namespace engine

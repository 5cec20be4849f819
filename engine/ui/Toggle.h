#pragma once
// An on/off control, optionally in a ToggleGroup. setIsOn raises the change (scene-bound actions
// of `onValueChangedActions`, scene field "onValueChanged", in order, then the code subscribers of
// `onValueChanged`); setIsOnWithoutNotify changes the state silently, and so do the other members
// it turns off. A pointer click flips the toggle under the group's rules.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/core/Signal.h"
#include "engine/ui/SceneAction.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class Scene;
class ToggleGroup;

class Toggle : public Selectable {
 public:
  bool isOn = false;  // read freely; change it through setIsOn / setIsOnWithoutNotify
  ToggleGroup* group = nullptr;
  // Shown (enabled) exactly while the toggle is on: the check mark. Optional.
  Graphic* graphic = nullptr;
  std::vector<std::string> onValueChangedActions;
  Signal<bool> onValueChanged;

  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);
  // Joins `g` (nullptr: leaves its group), at the end of the group order.
  void setGroup(ToggleGroup* g);

  void pointerClick() override;

  static std::optional<std::string> validateAction(Scene& scene, const std::string& entry) {
    return SceneAction::validate(scene, entry);
  }

  void onCreate() override;
  void onDestroy() override;

  static void describe(TypeBuilder<Toggle>& b);

 private:
  friend class ToggleGroup;
  void set(bool on, bool notify);
  void showState();
  void notifyChanged();
  // Registers with `group` if the field was set (by a loader or in code) since the last look.
  void syncGroup();

  ToggleGroup* registeredWith_ = nullptr;
  ActionList actions_;
};

}  // namespace engine

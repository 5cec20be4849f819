#pragma once
// Keeps at most one of its toggles on: turning one on turns the others off. Unless allowSwitchOff
// is set, the last toggle that is on cannot be turned off (a group may still start with none on).
// Group order is registration order: toggles loaded with a scene are registered together, in scene
// order, when the group is first used; toggles joined in code with Toggle::setGroup are appended.
// Membership does not depend on activity: a toggle on a hidden panel stays in its group.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {

class Toggle;

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  // The members, in group order.
  const std::vector<Toggle*>& toggles();
  // The members that are on, in group order.
  std::vector<Toggle*> activeToggles();
  bool anyTogglesOn();
  // Turns every member off (allowed whatever allowSwitchOff says).
  void setAllTogglesOff(bool notify = true);

  void onCreate() override;
  void onDestroy() override;

  static void describe(TypeBuilder<ToggleGroup>& b);

 private:
  friend class Toggle;
  void scanScene();
  void add(Toggle& t);
  void remove(Toggle& t);
  // `on` was just turned on: the other members go off.
  void turnOthersOff(Toggle& on, bool notify);

  std::vector<Toggle*> members_;
  bool scanned_ = false;
};

}  // namespace engine

#pragma once
// A clickable control. A click runs the scene-bound actions of `onClickActions` (scene field
// "onClick") in order, then the code subscribers of `onClick`.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/core/Signal.h"
#include "engine/ui/SceneAction.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Scene;

class Button : public Selectable {
 public:
  std::vector<std::string> onClickActions;
  Signal<> onClick;

  // What a pointer click does (when interactable): the same as click().
  void pointerClick() override;
  // Runs the actions and raises onClick, whether or not the button is interactable.
  void click();

  // An error message for a bad action entry, nullopt for a good one (for the scene loader).
  static std::optional<std::string> validateAction(Scene& scene, const std::string& entry) {
    return SceneAction::validate(scene, entry);
  }

  void onCreate() override;

  static void describe(TypeBuilder<Button>& b);

 private:
  ActionList actions_;
};

}  // namespace engine

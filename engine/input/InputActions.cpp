/*
 * Creates actions by name on first request and holds each through a pointer, so later insertions
 * never move one; find only looks, without creating.
 */
#include "engine/input/InputActions.h"

#include "engine/core/App.h"

namespace engine {

InputAction& InputActions::action(const std::string& name) {
  auto& slot = actions_[name];
  if (!slot) slot = std::make_unique<InputAction>(name);
  return *slot;
}

InputAction* InputActions::find(const std::string& name) {
  auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second.get();
}

void installInput(App& app) {
  app.state<InputActions>();
}

}  // namespace engine

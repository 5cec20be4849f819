#pragma once
// The input actions of a context (a service), by name. Components refer to actions by name.

#include <map>
#include <memory>
#include <string>

#include "engine/input/InputAction.h"

namespace engine {

class App;

class InputActions {
 public:
  // The action of that name, created (disabled) on first use. References stay valid.
  InputAction& action(const std::string& name);
  InputAction* find(const std::string& name);

 private:
  std::map<std::string, std::unique_ptr<InputAction>> actions_;
};

// Emplaces the InputActions service. Idempotent.
void installInput(App& app);

}  // namespace engine

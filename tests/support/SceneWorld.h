#pragma once
// The World fixture with the system's own scenes: the app set up as the binary sets it up, one
// scene of the table loaded and one frame run, for a chosen scenario and language.

#include <optional>
#include <string>

#include "engine/core/Node.h"
#include "tests/support/World.h"

namespace evacvr::test {

class SceneWorld : public World {
 public:
  explicit SceneWorld(int index, std::optional<std::string> scenario = "Normal Vision",
                      std::optional<std::string> language = "English");
  // The one node of that name in the loaded scene; throws when there are none or several.
  engine::Node& named(const std::string& name);
};

}  // namespace evacvr::test

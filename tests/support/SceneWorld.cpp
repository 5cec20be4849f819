/*
 * Prepares the app, stores the scenario and language in its record, then loads the requested scene
 * and runs one frame.
 */
#include "tests/support/SceneWorld.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "Scripts/Record.h"
#include "app/AppSetup.h"
#include "engine/core/Scene.h"

namespace evacvr::test {

SceneWorld::SceneWorld(int index, std::optional<std::string> scenario,
                       std::optional<std::string> language) {
  std::string error;
  EXPECT_TRUE(setUpApp(app, defaultPaths(), error)) << error;
  // Set before the load, so that code running during it already finds these choices.
  record(app).Scenario_Selected = std::move(scenario);
  record(app).Language = std::move(language);
  if (!app.scenes().loadNow(index, &error)) throw std::runtime_error(error);
  frames(1);
}

engine::Node& SceneWorld::named(const std::string& name) {
  auto found = scene().findAllNamed(name);
  // Duplicates throw as well, so a test can't silently check the wrong node.
  if (found.size() != 1)
    throw std::runtime_error(name + ": " + std::to_string(found.size()) + " nodes");
  return *found.front();
}

}  // namespace evacvr::test

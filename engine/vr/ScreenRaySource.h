#pragma once
// A ray (origin, unit direction) through the pointer's screen point, for flat scenes. Installed by
// the windowed face or the UI layer (app.emplace<ScreenRaySource>); without one, or when it yields
// nothing, the gaze pointer keeps to the view centre.

#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <utility>

namespace engine {

class App;

struct ScreenRaySource {
  std::function<std::optional<std::pair<glm::vec3, glm::vec3>>(App&)> screenRay;
};

}  // namespace engine

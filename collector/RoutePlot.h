#pragma once
// The floor plan of a scene seen from above (north up) with one participant's route drawn
// through the points of the recorded path, as a self-contained SVG document.

#include <string>
#include <string_view>
#include <vector>

#include "collector/ResponseStore.h"
#include "collector/ScenePlan.h"

namespace collect {

struct RouteStep {
  int number = 0;
  glm::vec2 at{0};
  std::string place;  // the spot or trigger volume the number was placed at
};

struct Route {
  std::vector<RouteStep> steps;
  std::vector<std::string> unplaced;  // path entries with no spot or volume in the scene
  bool reachedEnd = false;            // the path holds the end-of-scenario mark
};

// A number goes to a spot with that arrow number or a trigger volume that records it; where
// several fit, the one nearest the previous point is taken.
Route resolveRoute(const ScenePlan& plan, std::string_view pathString);

// Escapes text for SVG/XML content and attributes; control characters XML cannot carry become
// U+FFFD.
std::string xmlEscape(std::string_view text);

std::string routeSvg(const ScenePlan& plan, const StoredResponse& response);

}  // namespace collect

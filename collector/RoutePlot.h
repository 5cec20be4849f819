#pragma once
// The floor plan of a scene seen from above (north up) with one participant's route drawn
// through the points of the recorded path, as a self-contained SVG document.

#include <string>
#include <string_view>
#include <vector>

#include "collector/ResponseStore.h"
#include "collector/ScenePlan.h"
#include "collector/StudyData.h"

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

// The route through the points of the recorded path (a response without a research log).
std::string routeSvg(const ScenePlan& plan, const StoredResponse& response);
// The walked trajectory of the evacuation scene coloured by time, with the spots reached, the
// triggers touched, the moments the plan was gazed at, start and end; the recorded path when the
// visit has no log. The legend sits below the plan.
std::string routeSvg(const ScenePlan& plan, const StudyVisit& visit);
// Every visit's walk of one condition over the same plan, one colour each.
std::string overlaySvg(const ScenePlan& plan, const std::string& condition,
                       const std::vector<const StudyVisit*>& visits);

// Whether a visit has anything to draw (a walk in its log or a recorded path).
bool hasWalk(const StudyVisit& visit);
// The condition a visit ran under, in words also when none was chosen.
std::string conditionOf(const StudyVisit& visit);
// "Response 3 - participant P7 - Normal Vision", leaving out what the row does not hold.
std::string plotTitle(const StoredResponse& response);

}  // namespace collect

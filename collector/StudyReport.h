#pragma once
// One self-contained HTML page of a study (no script, no outside file): visits per condition,
// how many reached the exit, time to exit and pre-movement time per condition as box plots,
// plan gaze, every visit in a table and, with a floor plan, the overlay of each condition's walks.

#include <string>
#include <vector>

#include "collector/ScenePlan.h"
#include "collector/StudyData.h"

namespace collect {

// Quartiles by linear interpolation between the sorted values (none for an empty list).
struct FiveNumbers {
  double min = 0, q1 = 0, median = 0, q3 = 0, max = 0;
};
FiveNumbers fiveNumbers(std::vector<double> values);

// `plan` null: no overlays.
std::string studyReportHtml(const StudyData& study, const ScenePlan* plan,
                            const std::string& generatedAt);

}  // namespace collect

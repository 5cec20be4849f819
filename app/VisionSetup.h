#pragma once
// The vision profiles a study runs with, chosen by the settings "vision-grade" (mild, moderate,
// severe: the bundled profile of each disorder at that grade) and "vision-profile" (a profile
// file of the researcher's own, which replaces the bundled one of the disorder it names).

#include <string>

#include "engine/core/App.h"

namespace evacvr {

inline constexpr const char* kVisionGrades[] = {"mild", "moderate", "severe"};
inline constexpr const char* kVisionDisorders[] = {"macular", "diabetic", "glaucoma"};

// Fills the app's VisionProfiles from `dir` (holding <disorder>-<grade>.json); false with one
// line naming the setting, or the file and its field, when they cannot be used.
bool loadVisionProfiles(engine::App& app, const std::string& dir, std::string& error);

}  // namespace evacvr

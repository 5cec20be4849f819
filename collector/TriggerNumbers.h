#pragma once
// Which trigger volumes record which path number in the evacuation scene. Most record the number
// in their name; a few do not ("Trigger35" records 135, "Trigger111" 2, "Trigger112" 3) and two
// numbers are shared by two volumes (26: Trigger26 and Trigger27; 6: Trigger6 and Trigger19).

#include <string>
#include <vector>

namespace collect {

inline constexpr int kEndOfScenario = 999;

// Names of the volumes that record `number`; empty when no volume does.
std::vector<std::string> triggersRecording(int number);

}  // namespace collect

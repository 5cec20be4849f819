/*
 * Finds the volumes that record a path number by scanning a small fixed table in order.
 */
#include "collector/TriggerNumbers.h"

#include <array>
#include <string_view>

namespace collect {

namespace {
struct TriggerNumber {
  std::string_view name;
  int number;
};
// The array size must match the rows: with fewer than 26, the rest would be blank entries with
// number 0.
constexpr std::array<TriggerNumber, 26> kTriggers = {{
    {"Trigger1", 1},   {"Trigger111", 2}, {"Trigger112", 3}, {"Trigger12", 12},  {"Trigger13", 13},
    {"Trigger14", 14}, {"Trigger5", 5},   {"Trigger4", 4},   {"Trigger7", 7},    {"Trigger9", 9},
    {"Trigger24", 24}, {"Trigger25", 25}, {"Trigger32", 32}, {"Trigger35", 135}, {"Trigger26", 26},
    {"Trigger27", 26}, {"Trigger33", 33}, {"Trigger34", 34}, {"Trigger30", 30},  {"Trigger29", 29},
    {"Trigger21", 21}, {"Trigger6", 6},   {"Trigger19", 6},  {"Trigger18", 18},  {"Trigger16", 16},
    {"Trigger10", 10},
}};
}  // namespace

std::vector<std::string> triggersRecording(int number) {
  std::vector<std::string> names;
  // Several rows may match: 6 gives Trigger6 and Trigger19, while 8 or kEndOfScenario gives an
  // empty list.
  for (const auto& t : kTriggers)
    if (t.number == number) names.emplace_back(t.name);
  return names;
}

}  // namespace collect

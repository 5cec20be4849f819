#pragma once
// The eighteen fields of one form response, in the order the app posts them: the form key the
// sender uses and the record field whose name the database column and CSV header carry.

#include <array>
#include <optional>
#include <string_view>

namespace collect {

struct FormField {
  std::string_view key;
  std::string_view column;
};

inline constexpr std::array<FormField, 18> kFormFields = {{
    {"entry.598977343", "ID"},
    {"entry.2008028507", "Country"},
    {"entry.1998724549", "Language"},
    {"entry.1356317921", "VisionDisorder"},
    {"entry.1173285622", "Scenario_Selected"},
    {"entry.1860170674", "total_time_app"},
    {"entry.865910385", "times_evac_plan_opened"},
    {"entry.685945055", "completed_exit"},
    {"entry.1518484810", "pathString"},
    {"entry.1874571162", "Question1_1"},
    {"entry.1190141348", "Question1_2"},
    {"entry.2062686786", "Question1_3"},
    {"entry.421117457", "Question1_4"},
    {"entry.731860767", "Question1_5"},
    {"entry.1788638856", "Question1_6"},
    {"entry.416205854", "Question2"},
    {"entry.436765176", "Question3"},
    {"entry.1420119669", "Question4"},
}};

// Position of a form key in kFormFields; nullopt for a key the form does not have.
std::optional<std::size_t> fieldIndexOfKey(std::string_view key);
// Position of a column name in kFormFields (exact, case-sensitive).
std::optional<std::size_t> fieldIndexOfColumn(std::string_view column);

}  // namespace collect

/*
 * Finds a field's position by scanning kFormFields; the same position indexes ResponseValues, so
 * reordering the table changes what stored indexes mean.
 */
#include "collector/FormFields.h"

namespace collect {

std::optional<std::size_t> fieldIndexOfKey(std::string_view key) {
  for (std::size_t i = 0; i < kFormFields.size(); ++i)
    if (kFormFields[i].key == key) return i;
  return std::nullopt;
}

std::optional<std::size_t> fieldIndexOfColumn(std::string_view column) {
  for (std::size_t i = 0; i < kFormFields.size(); ++i)
    if (kFormFields[i].column == column) return i;
  return std::nullopt;
}

}  // namespace collect

/*
 * Builds one CSV cell in two steps, formula guard first and quoting second, so =1,2 becomes '=1,2
 * and then "'=1,2".
 */
#include "collector/CsvExport.h"

namespace collect {

std::string csvCell(std::string_view value, bool guard) {
  std::string cell;
  if (guard && !value.empty() &&
      std::string_view("=+-@\t\r").find(value.front()) != std::string_view::npos)
    cell += '\'';
  cell += value;
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string quotedCell = "\"";
  for (char c : cell) {
    if (c == '"') quotedCell += '"';
    quotedCell += c;
  }
  return quotedCell + "\"";
}

}  // namespace collect

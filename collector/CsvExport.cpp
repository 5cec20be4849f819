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

void writeCsv(std::ostream& out, const std::vector<StoredResponse>& rows) {
  out << "response,received_at";
  for (const auto& f : kFormFields)
    out << ',' << csvCell(f.column);
  out << "\r\n";
  for (const auto& r : rows) {
    out << r.response << ',' << csvCell(r.receivedAt);
    for (const auto& v : r.values)
      out << ',' << csvCell(v);
    out << "\r\n";
  }
}

}  // namespace collect

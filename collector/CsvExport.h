#pragma once
// A CSV cell: RFC 4180 (a field with a comma, quote, CR or LF is quoted and its quotes doubled),
// UTF-8. A cell a spreadsheet would run as a formula (first character =, +, -, @, tab or CR) gets
// a leading single quote. The tables themselves are in StudyCsv.

#include <string>
#include <string_view>

namespace collect {

// `guard` false leaves formula-like cells as they are (for analysis tools, not spreadsheets).
std::string csvCell(std::string_view value, bool guard = true);

}  // namespace collect

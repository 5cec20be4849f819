#pragma once
// CSV of stored responses: RFC 4180 (CRLF line ends, a field with a comma, quote, CR or LF is
// quoted and its quotes doubled), UTF-8, header = column names. A cell a spreadsheet would run
// as a formula (first character =, +, -, @, tab or CR) gets a leading single quote.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "collector/ResponseStore.h"

namespace collect {

// `guard` false leaves formula-like cells as they are (for analysis tools, not spreadsheets).
std::string csvCell(std::string_view value, bool guard = true);
void writeCsv(std::ostream& out, const std::vector<StoredResponse>& rows);

}  // namespace collect

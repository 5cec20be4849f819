#pragma once
// The tables of a study as CSV (the cells as in CsvExport): the visits table (the form's columns
// as they always were, then the visit id, what the research log says of the visit, and the
// forward state), and two long tables, one row per event and one per pose sample.

#include <ostream>

#include "collector/StudyData.h"

namespace collect {

struct CsvOptions {
  bool guard = true;  // formula guard (see csvCell)
  bool bom = false;   // UTF-8 byte-order mark first, for spreadsheet programs
};

void writeVisitsCsv(std::ostream& out, const StudyData& study, const CsvOptions& options);
void writeEventsCsv(std::ostream& out, const StudyData& study, const CsvOptions& options);
void writeTrajectoriesCsv(std::ostream& out, const StudyData& study, const CsvOptions& options);

// "12.5", "3", "-0.25": at most three decimals, no trailing zeros.
std::string decimal(double value);

}  // namespace collect

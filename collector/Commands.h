#pragma once
// `evacvr-collect export`, `plot` and `report`: they only read the database.

#include <string>
#include <vector>

namespace collect {

int runExport(const std::vector<std::string>& args);
int runPlot(const std::vector<std::string>& args);
int runReport(const std::vector<std::string>& args);

}  // namespace collect

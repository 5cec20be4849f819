#pragma once
// `evacvr-collect export` and `evacvr-collect plot`: both only read the database.

#include <string>
#include <vector>

namespace collect {

int runExport(const std::vector<std::string>& args);
int runPlot(const std::vector<std::string>& args);

}  // namespace collect

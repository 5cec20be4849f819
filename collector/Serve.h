#pragma once
// `evacvr-collect serve`: receives form responses over HTTP and stores each in the database.

#include <string>
#include <vector>

namespace collect {

// Runs until SIGINT or SIGTERM; the exit code of the command.
int runServe(const std::vector<std::string>& args);

}  // namespace collect

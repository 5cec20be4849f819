#pragma once

namespace evacvr {

// Parses the command line and runs the face it asks for; returns the process exit code.
int runCommandLine(int argc, char** argv);

}  // namespace evacvr

#pragma once

#include "app/Options.h"

namespace evacvr {

// The faces that draw live in a program of their own (they load SDL2 and OpenGL, which a headless
// run must not pay for); a program without them passes runners that hand the command line over.
struct DrawnFaces {
  int (*window)(const Options&) = nullptr;
  int (*screenshot)(const Options&) = nullptr;
  int (*frameBench)(const Options&) = nullptr;
};

// Parses the command line and runs the face it asks for; returns the process exit code.
int runCommandLine(int argc, char** argv, const DrawnFaces& drawn);

}  // namespace evacvr

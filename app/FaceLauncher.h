#pragma once
// The program without the drawn faces hands a window or screenshot run over to the program that
// has them, "evacvr-window" in the same folder, with the command line unchanged.

#include "app/Cli.h"

namespace evacvr {

DrawnFaces launchedDrawnFaces();

}  // namespace evacvr

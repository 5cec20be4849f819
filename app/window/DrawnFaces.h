#pragma once
// The faces that draw: the application window and the screenshot. They link SDL2 and OpenGL,
// which only the program that draws loads.

#include "app/Cli.h"

namespace evacvr {

DrawnFaces drawnFaces();

}  // namespace evacvr

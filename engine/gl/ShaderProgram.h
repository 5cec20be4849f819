#pragma once
// Compiles and links a shader program from sources without their version line: the line that
// fits the context (OpenGL 3.3 core or OpenGL ES 3.0) is prepended.

#include <string>

namespace engine::gl {

// The program, or 0 with `error` holding the compiler's or linker's log.
unsigned linkProgram(const char* vertex, const char* fragment, std::string& error);

}  // namespace engine::gl

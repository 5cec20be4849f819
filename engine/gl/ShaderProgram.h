#pragma once
// Compiles and links a shader program from sources without their version line: the line that
// fits the context (OpenGL 3.3 core or OpenGL ES 3.0) is prepended.

#include <string>

namespace engine::gl {

// The program, or 0 with `error` holding the compiler's or linker's log.
unsigned linkProgram(const char* vertex, const char* fragment, std::string& error);

// Frees what the compiler keeps between links (software GL keeps its built-in function library,
// about 6 MB) and hands the freed heap back to the system. The next link builds it again (about
// 10 ms), so this is for after a batch of links.
void releaseShaderCompiler();

}  // namespace engine::gl

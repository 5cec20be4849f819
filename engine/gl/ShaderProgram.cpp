#include "engine/gl/ShaderProgram.h"

#include "engine/gl/GlHeaders.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine::gl {

namespace {

std::string glslHeader() {
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
  const bool es = v && std::string(v).find("ES") != std::string::npos;
  return es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
            : "#version 330 core\n";
}

GLuint compile(GLenum kind, const std::string& source, std::string& error) {
  GLuint s = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader did not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

unsigned linkProgram(const char* vertex, const char* fragment, std::string& error) {
  const std::string header = glslHeader();
  GLuint vs = compile(GL_VERTEX_SHADER, header + vertex, error);
  if (!vs) return 0;
  GLuint fs = compile(GL_FRAGMENT_SHADER, header + fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint id = glCreateProgram();
  glAttachShader(id, vs);
  glAttachShader(id, fs);
  glLinkProgram(id);
  // An attached shader outlives its deletion: detached, the driver frees its compiled form.
  glDetachShader(id, vs);
  glDetachShader(id, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(id, sizeof log, nullptr, log);
    error = std::string("shaders did not link: ") + log;
    glDeleteProgram(id);
    return 0;
  }
  return id;
}

void releaseShaderCompiler() {
#ifndef __EMSCRIPTEN__
  glReleaseShaderCompiler();
#endif
#if defined(__GLIBC__)
  // The library's blocks lie between the programs' and are not reused for the frames' own
  // allocations: without this the process keeps their pages.
  malloc_trim(0);
#endif
}

}  // namespace engine::gl

#pragma once
// The GL declarations of the build: the browser's WebGL2 (OpenGL ES 3.0), else libepoxy, which
// also tells which version the current context offers.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::gl {

// The current context's version as major * 10 + minor, and whether it is desktop OpenGL.
inline int contextGlVersion() {
#ifdef __EMSCRIPTEN__
  return 30;  // a WebGL2 context is OpenGL ES 3.0
#else
  return epoxy_gl_version();
#endif
}
inline bool contextIsDesktopGl() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  return epoxy_is_desktop_gl();
#endif
}

}  // namespace engine::gl

#include "engine/gl/GlContext.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <string>

namespace engine::gl {

void requestGlAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Stereo views test depth only in their eye target, and flat views get one of their own where
  // the window has no depth (at 2560x1440 its depth is 15 MB).
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}

GlContext::~GlContext() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
}

void keepGlLibraryLoaded() {
  // Unloading the driver leaks inside it on every cycle and gains nothing, so the video system
  // and the GL library stay up until the process ends.
  static_cast<void>(SDL_GL_LoadLibrary(nullptr));
}

bool GlContext::create(std::string& error) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    // The offscreen driver needs no display; a machine with one still gets a context.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    const bool offscreen = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!offscreen && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("no video driver for OpenGL: ") + SDL_GetError();
      return false;
    }
  }
  keepGlLibraryLoaded();
  requestGlAttributes();
  SDL_Window* w = SDL_CreateWindow("evacvr", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!w) {
    error = std::string("cannot open a window for OpenGL: ") + SDL_GetError();
    return false;
  }
  window_ = w;
  SDL_GLContext c = SDL_GL_CreateContext(w);
  if (!c) {
    error = std::string("cannot make an OpenGL 3.3 context: ") + SDL_GetError();
    return false;
  }
  context_ = c;
  return true;
}

void GlContext::makeCurrent() {
  if (context_)
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

}  // namespace engine::gl

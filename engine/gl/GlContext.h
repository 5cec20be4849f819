#pragma once
// An OpenGL 3.3 core context on a hidden SDL window, for drawing without a display (screenshots,
// tests, benchmarks). It prefers SDL's offscreen video driver (EGL) and falls back to the default
// driver. Made current on creation. The video system stays up after it is gone.

#include <string>

namespace engine::gl {

class GlContext {
 public:
  GlContext() = default;
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  // False and `error` when no context can be made.
  bool create(std::string& error);
  bool valid() const { return context_ != nullptr; }
  void makeCurrent();

 private:
  void* window_ = nullptr;   // SDL_Window*
  void* context_ = nullptr;  // SDL_GLContext
};

// Asks SDL for a 3.3 core context on the next window made, without depth: the renderer keeps its
// own where a view needs it.
void requestGlAttributes();
// Loads the GL library for the rest of the process (SDL video must be up).
void keepGlLibraryLoaded();

}  // namespace engine::gl

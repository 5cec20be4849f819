// The least a drawing program pays to show its first frame: SDL video up, an OpenGL context,
// one cleared frame in an offscreen target of the given size, finished. Prints
// first_frame_ms=… counted from the process's start, as evacvr-window --frame-bench does.
//   first_frame [--size WxH]
#include <epoxy/gl.h>

#include <cstdio>
#include <string>

#include "app/window/ProcessClock.h"
#include "engine/gl/GlContext.h"
#include "engine/gl/Renderer.h"

int main(int argc, char** argv) {
  int width = 1280, height = 720;
  if (argc == 3 && std::string(argv[1]) == "--size") {
    if (std::sscanf(argv[2], "%dx%d", &width, &height) != 2 || width < 16 || height < 16) {
      std::fprintf(stderr, "usage: first_frame [--size WxH]\n");
      return 2;
    }
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: first_frame [--size WxH]\n");
    return 2;
  }
  engine::gl::GlContext context;
  engine::gl::OffscreenTarget target;
  std::string error;
  if (!context.create(error) || !target.create(width, height, error, 1)) {
    std::fprintf(stderr, "first_frame: %s\n", error.c_str());
    return 2;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
  glViewport(0, 0, width, height);
  glClearColor(0.2f, 0.3f, 0.4f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glFinish();
  std::printf("first_frame_ms=%.1f\n", evacvr::msSinceProcessStart());
  target.release();
  return 0;
}

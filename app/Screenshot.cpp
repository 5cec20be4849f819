/*
 * Draws the current scene offscreen, reads it back as RGBA bytes and stores them as PNG.
 * renderToPng joins the two halves and stops at the first that fails, with the reason in error.
 * The context, renderer and target live for one call of renderToPixels, so each picture sets them
 * up afresh.
 */
#include "app/Screenshot.h"

#include <SDL2/SDL.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "app/FaceView.h"
#include "engine/core/SceneManager.h"
#include "engine/gl/GlContext.h"
#include "engine/gl/Renderer.h"

namespace evacvr {

namespace {

constexpr int kMaxSide = 8192;

}  // namespace

bool renderToPixels(engine::App& app, int width, int height, std::vector<std::uint8_t>& rgba,
                    std::string& error) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    error = "picture size " + std::to_string(width) + "x" + std::to_string(height) +
            " is outside 1.." + std::to_string(kMaxSide);
    return false;
  }
  // Declared first so that it is destroyed last, after the renderer and target that depend on it;
  // left uncreated when a context is already current.
  engine::gl::GlContext context;
  if (!SDL_GL_GetCurrentContext() && !context.create(error)) return false;
  engine::gl::Renderer renderer(app);
  engine::gl::OffscreenTarget target;
  bool ok = renderer.init(error) && target.create(width, height, error);
  if (ok) {
    renderer.render(app.scenes().current(), width, height, target.framebuffer(),
                    viewOptionsFor(app, 0, width, height));
    rgba = target.read();
    // A screenshot is a picture of the screen, which has no transparency.
    for (std::size_t i = 3; i < rgba.size(); i += 4)
      rgba[i] = 255;
  }
  // Reached after a failed init or create too, and before the context goes out of scope.
  target.release();
  renderer.release();
  return ok;
}

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error) {
  // The cast makes the whole product std::size_t; a 2x3 picture needs 24 bytes.
  if (rgba.size() != static_cast<std::size_t>(width) * height * 4) {
    error = "picture data does not match its size";
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool renderToPng(engine::App& app, int width, int height, const std::string& pngPath,
                 std::string& error) {
  std::vector<std::uint8_t> rgba;
  return renderToPixels(app, width, height, rgba, error) &&
         writePng(pngPath, width, height, rgba, error);
}

}  // namespace evacvr

#include "app/window/Screenshot.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "app/window/FaceView.h"
#include "engine/core/SceneManager.h"
#include "engine/gl/CanvasUi.h"
#include "engine/gl/GlContext.h"
#include "engine/gl/PreferredSamples.h"
#include "engine/gl/Renderer.h"
#include "engine/render/RenderSettings.h"

namespace evacvr {

namespace {

constexpr int kMaxSide = 8192;

}  // namespace

OffscreenGl::OffscreenGl(engine::App& app) : renderer(app) {}

OffscreenGl::~OffscreenGl() {
  context.makeCurrent();
  target.release();
  renderer.release();
}

// Kept with the App so that what the renderer holds on the GPU (the pictures of render-texture
// cameras) lasts from one picture to the next, as in the window; null when no context was made.
struct OffscreenRenderer {
  std::unique_ptr<OffscreenGl> gl;
};

std::unique_ptr<OffscreenGl> startOffscreenGl(engine::App& app, std::string& error) {
  auto gl = std::make_unique<OffscreenGl>(app);
  gl->renderer.prepareFont();
  if (!SDL_GL_GetCurrentContext() && !gl->context.create(error)) return nullptr;
  if (!gl->renderer.init(error)) return nullptr;
  return gl;
}

void keepOffscreenGl(engine::App& app, std::unique_ptr<OffscreenGl> gl) {
  if (!app.find<OffscreenRenderer>()) app.emplace<OffscreenRenderer>().gl = std::move(gl);
}

namespace {

// Draws the current scene into the offscreen target, made or resized to fit; null and `error`
// when there is no context or the size is unusable.
OffscreenGl* drawOffscreen(engine::App& app, int width, int height, std::string& error) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    error = "picture size " + std::to_string(width) + "x" + std::to_string(height) +
            " is outside 1.." + std::to_string(kMaxSide);
    return nullptr;
  }
  engine::installRender(app);
  engine::gl::installCanvasUi(app);
  auto* held = app.find<OffscreenRenderer>();
  if (!held) {
    held = &app.emplace<OffscreenRenderer>();
    held->gl = startOffscreenGl(app, error);
    if (!held->gl) return nullptr;
  }
  OffscreenGl* r = held->gl.get();
  if (!r) {
    error = "no OpenGL context for pictures";
    return nullptr;
  }
  r->context.makeCurrent();
  // Without depth, as the window is made: pictures and figures are the window's.
  if ((r->target.width() != width || r->target.height() != height) &&
      !r->target.create(width, height, error, engine::gl::preferredSamples(), false))
    return nullptr;
  r->renderer.render(app.scenes().current(), width, height, r->target.framebuffer(),
                     viewOptionsFor(app, 0, width, height));
  return r;
}

}  // namespace

bool renderToPixels(engine::App& app, int width, int height, std::vector<std::uint8_t>& rgba,
                    std::string& error) {
  OffscreenGl* r = drawOffscreen(app, width, height, error);
  if (!r) return false;
  rgba = r->target.read();
  // A screenshot is a picture of the screen, which has no transparency.
  for (std::size_t i = 3; i < rgba.size(); i += 4)
    rgba[i] = 255;
  return true;
}

bool renderFrame(engine::App& app, int width, int height, std::string& error) {
  if (!drawOffscreen(app, width, height, error)) return false;
  glFinish();
  return true;
}

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error) {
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

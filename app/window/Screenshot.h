#pragma once
// Pictures of the running application without a window: the current scene drawn offscreen (stereo
// when the VR runtime runs, else flat) and written as PNG.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/gl/GlContext.h"
#include "engine/gl/Renderer.h"

namespace evacvr {

// The context, renderer and target pictures are drawn with offscreen.
struct OffscreenGl {
  explicit OffscreenGl(engine::App& app);
  ~OffscreenGl();
  engine::gl::GlContext context;  // none when the window's context serves
  engine::gl::Renderer renderer;
  engine::gl::OffscreenTarget target;
};

// Makes the context (unless one is current) and readies the renderer; null and `error` when
// either fails. Touches no state of `app`, so that the app may be set up on another thread
// meanwhile; keepOffscreenGl then hands it to the app, for the functions below to draw with.
std::unique_ptr<OffscreenGl> startOffscreenGl(engine::App& app, std::string& error);
void keepOffscreenGl(engine::App& app, std::unique_ptr<OffscreenGl> gl);

// False and `error` when no OpenGL context can be made, the size is unusable or the file cannot
// be written. Uses the current OpenGL context if there is one, else makes an offscreen one.
bool renderToPng(engine::App& app, int width, int height, const std::string& pngPath,
                 std::string& error);

// Draws the current scene offscreen and returns its RGBA pixels (rows top to bottom).
bool renderToPixels(engine::App& app, int width, int height, std::vector<std::uint8_t>& rgba,
                    std::string& error);

// Draws the current scene offscreen and waits until the GPU has finished it, reading nothing back.
bool renderFrame(engine::App& app, int width, int height, std::string& error);

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error);

}  // namespace evacvr

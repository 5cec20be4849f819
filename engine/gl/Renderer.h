#pragma once
// The OpenGL 3.3 backend: draws a scene's meshes, lights, canvases and text into a framebuffer,
// as one view or as a side-by-side stereo pair with lens distortion, reticle and viewer controls.
// Shaders stay within what OpenGL ES 3.0 accepts. Every call needs the context that was current
// at init(); release() must run while it still is.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/gl/UiDrawList.h"

namespace engine {
class Scene;
}

namespace engine::gl {

class Font;

// One stereo frame: eyes at the head camera offset by half the interpupillary distance, each eye
// with a vertical field of view, the two lens coefficients of the barrel distortion, and the
// reticle's growth (0 at rest, 1 while resting on something that can be activated) and how much
// of that target's dwell has passed (drawn as a filling arc of the ring).
struct StereoView {
  float ipd = 0.064f;
  float fieldOfView = 60;
  float k1 = 0.22f, k2 = 0.24f;
  float reticleGrow = 0;
  float reticleFill = 0;
  bool reticle = true;
  bool viewerButtons = true;
};

struct ViewOptions {
  std::optional<StereoView> stereo;  // none: one flat view
  bool stats = false;                // frame time, draw calls and triangles in a corner
  std::vector<UiItem> overlay;       // over everything, in window pixels (screen space)
};

class Renderer {
 public:
  explicit Renderer(App& app);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Starts baking the font on another core; needs no context, so a face may call it before it
  // makes one. init() starts it if no one did, and waits for it.
  void prepareFont();
  // Compiles the shaders every view needs (the rest on first use), builds meshes and bakes the
  // font. False and `error` when the context is not usable.
  bool init(std::string& error);
  // Links the unlit mesh program, the lens's and the vision look's if not linked yet, reporting
  // those that fail (the lit mesh variants link as draws first need them); for a face with a
  // moment to spare, such as the window once its first frame is shown.
  void linkRemaining();
  void release();

  // Adds a producer of UI items (canvases, labels) for every view.
  void addUiSource(UiSource source);

  // Draws the frame into `framebuffer` (0: the window) of width x height pixels. Cameras with a
  // target texture that are due draw first. Fills the app's RenderStats.
  void render(Scene* scene, int width, int height, unsigned framebuffer, const ViewOptions& view);

  const Font& font() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A colour + depth framebuffer to draw into without a window, and read back. With samples > 1 it
// draws multisampled (smooth edges) and resolves into its texture on resolve() and read(). Made
// without depth it stands in for a window made without (see requestGlAttributes): the renderer
// then draws flat views in a target of its own and copies them in.
class OffscreenTarget {
 public:
  OffscreenTarget() = default;
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  // Fewer samples are used when the context offers fewer.
  bool create(int width, int height, std::string& error, int samples = 4, bool depth = true);
  void release();
  // Where to draw.
  unsigned framebuffer() const { return msFbo_ ? msFbo_ : fbo_; }
  // The resolved picture as a texture (after resolve()).
  unsigned texture() const { return color_; }
  int width() const { return width_; }
  int height() const { return height_; }
  void resolve() const;
  // RGBA8 pixels, rows top to bottom.
  std::vector<std::uint8_t> read() const;

 private:
  unsigned fbo_ = 0, color_ = 0, depth_ = 0;
  unsigned msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
  int width_ = 0, height_ = 0;
};

// Whether `framebuffer` (0: the window's) has a depth buffer; binds it.
bool framebufferHasDepth(unsigned framebuffer);

// Reads RGBA8 pixels of the bound read framebuffer, rows top to bottom.
std::vector<std::uint8_t> readFramebuffer(unsigned framebuffer, int width, int height);

}  // namespace engine::gl

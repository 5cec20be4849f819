#pragma once
// What the UI layer hands the renderer each frame: images and text labels, in screen space (pixels
// of the view, origin bottom-left, y up) or in world space (a canvas's local units mapped into the
// world by `model`). Items draw in list order; world-space ones are depth-tested against the scene.

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {
class Scene;
}

namespace engine::gl {

enum class UiSpace { Screen, World };

struct UiItem {
  UiSpace space = UiSpace::Screen;
  glm::mat4 model{1.0f};           // local units -> screen pixels or world
  glm::vec4 rect{0, 0, 100, 100};  // x, y (bottom-left corner), width, height in local units
  glm::vec4 color{1, 1, 1, 1};
  // Image: a texture (none: plain colour), the part shown, and whether to keep its aspect.
  const Texture* texture = nullptr;
  glm::vec4 uv{0, 0, 1, 1};  // x, y, width, height in texture units, y from the top row
  bool preserveAspect = false;
  // Text label when `text` is not empty: font size in local units; alignment 0..1 (x from the
  // left, y from the top); lines wrap at the rect's width.
  std::string text;
  float fontSize = 14;
  glm::vec2 align{0, 0};
};

struct UiDrawList {
  std::vector<UiItem> items;
};

// Fills a draw list for a scene and a view size in pixels (an eye's size in stereo).
using UiSource = std::function<void(Scene&, glm::vec2 viewSize, UiDrawList&)>;

// The producers every renderer of a context asks (app.state<UiSourceList>()), so that a screenshot
// renderer and the window's renderer draw the same UI.
struct UiSourceList {
  std::vector<UiSource> sources;
};

}  // namespace engine::gl

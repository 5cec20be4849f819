#pragma once
// The root of a UI tree. A screen-space canvas covers the screen (its size in canvas units is the
// screen's pixel size divided by the scale factor of a CanvasScaler on the same node). A
// world-space canvas is a rectangle of `size` canvas units centred on its node's origin in the
// node's local x/y plane, so one canvas unit is one scene unit times the node's scale.
// Every canvas is a root of its own layout, also one nested below another canvas.
// Among canvases the higher sortingOrder is drawn (and hit) on top; ties go to scene order.

#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/UiRect.h"

namespace engine {

struct Screen;

enum class RenderMode { ScreenSpace, WorldSpace };

std::optional<RenderMode> parseRenderMode(const std::string& text);
const char* toString(RenderMode mode);

class Canvas : public Component {
 public:
  std::string renderMode = "ScreenSpace";  // "ScreenSpace" or "WorldSpace"
  int sortingOrder = 0;
  glm::vec3 size{100.0f, 100.0f, 0.0f};  // world space only, canvas units (z ignored)

  // The parsed mode; an unknown text counts as screen space (reported once, on creation).
  RenderMode mode() const;
  void setMode(RenderMode m) { renderMode = toString(m); }

  // Screen pixels per canvas unit (1 in world space and without a scaler).
  float scaleFactor(const Screen& screen) const;
  // The canvas's own rectangle in canvas units.
  UiRect rect(const Screen& screen) const;

  // Conversions for screen-space canvases (pixels: origin top left, y down).
  glm::vec2 toScreen(const Screen& screen, glm::vec2 canvasPoint) const;
  glm::vec2 fromScreen(const Screen& screen, glm::vec2 screenPoint) const;
  // For world-space canvases: a canvas point in the world.
  glm::vec3 toWorld(glm::vec2 canvasPoint) const;

  void onCreate() override;

  static void describe(TypeBuilder<Canvas>& b);
};

}  // namespace engine

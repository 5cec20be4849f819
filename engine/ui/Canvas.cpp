/*
 * Gives a canvas its mode, scale, rectangle and point conversions. The mode is parsed from its
 * text on each call and the scale factor is asked for anew, so nothing here is cached.
 * Screen-space results rest on the scaler's factor; world-space ones use size and the node's
 * transform.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Screen.h"

namespace engine {

std::optional<RenderMode> parseRenderMode(const std::string& text) {
  if (text == "ScreenSpace") return RenderMode::ScreenSpace;
  if (text == "WorldSpace") return RenderMode::WorldSpace;
  return std::nullopt;
}

const char* toString(RenderMode mode) {
  return mode == RenderMode::WorldSpace ? "WorldSpace" : "ScreenSpace";
}

RenderMode Canvas::mode() const {
  // The fallback is silent here; onCreate does the reporting, so a bad text set later goes
  // unreported.
  return parseRenderMode(renderMode).value_or(RenderMode::ScreenSpace);
}

float Canvas::scaleFactor(const Screen& screen) const {
  if (mode() == RenderMode::WorldSpace) return 1.0f;
  const CanvasScaler* scaler = node().getComponent<CanvasScaler>();
  return scaler ? scaler->factorFor(screen) : 1.0f;
}

UiRect Canvas::rect(const Screen& screen) const {
  if (mode() == RenderMode::WorldSpace) {
    // Centred on the origin: size (100, 100) spans -50 to 50 on both axes.
    const glm::vec2 half = glm::vec2(size) * 0.5f;
    return {-half, half};
  }
  // A 1600 x 1200 screen at factor 2 gives a canvas of 800 x 600 units.
  const float f = scaleFactor(screen);
  return {{0.0f, 0.0f},
          {static_cast<float>(screen.width) / f, static_cast<float>(screen.height) / f}};
}

glm::vec2 Canvas::toScreen(const Screen& screen, glm::vec2 p) const {
  const float f = scaleFactor(screen);
  // Canvas y grows upward and pixel y downward, hence the flip: at factor 2 on a 600-pixel-high
  // screen, (10, 20) becomes (20, 560).
  return {p.x * f, static_cast<float>(screen.height) - p.y * f};
}

glm::vec2 Canvas::fromScreen(const Screen& screen, glm::vec2 p) const {
  const float f = scaleFactor(screen);
  // Undo the flip before dividing, since the height is in pixels: (20, 560) returns to (10, 20).
  return {p.x / f, (static_cast<float>(screen.height) - p.y) / f};
}

glm::vec3 Canvas::toWorld(glm::vec2 p) const {
  return node().transformPoint({p, 0.0f});
}

void Canvas::onCreate() {
  if (!parseRenderMode(renderMode))
    app().log.error("Canvas \"" + node().path() + "\": unknown renderMode \"" + renderMode +
                    "\" (expected ScreenSpace or WorldSpace)");
}

void Canvas::describe(TypeBuilder<Canvas>& b) {
  b.field("renderMode", &Canvas::renderMode);
  b.field("sortingOrder", &Canvas::sortingOrder);
  b.field("size", &Canvas::size);
}

}  // namespace engine

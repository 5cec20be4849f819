#pragma once
// Hit-testing of graphics. A graphic is hit when it is active and enabled, has raycastTarget set
// and its rectangle holds the point. Order: the canvas with the higher sortingOrder first (ties:
// the later canvas in scene order); inside a canvas, later nodes in scene order (children after
// their parents, later siblings after earlier ones) lie above earlier ones.

#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
enum class RenderMode;
class Graphic;
class Node;
class Scene;
struct Screen;

struct UiHit {
  Node* node = nullptr;  // the hit graphic's node
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  glm::vec2 canvasPoint{0.0f};
  glm::vec3 worldPoint{0.0f};  // ray hits only
  float distance = 0.0f;       // ray hits only, along the ray in scene units
};

// The canvas a UI node belongs to: the nearest Canvas at or above it.
Canvas* canvasOf(const Node& node);
// The laid-out rectangle of any node under a canvas, in that canvas's units.
std::optional<UiRect> rectOf(const Node& node, const Screen& screen);

// The active, enabled canvases of one render mode, bottom first (the order to draw them in).
std::vector<Canvas*> canvasesInDrawOrder(Scene& scene, RenderMode mode);
// Every active, enabled graphic of a canvas with its rectangle in canvas units, bottom first.
// Nested canvases are left out: they are drawn as canvases of their own.
void forEachGraphic(Canvas& canvas, const Screen& screen,
                    const std::function<void(Graphic&, const UiRect&)>& fn);

// The topmost graphic of the screen-space canvases under a point in pixels (origin top left).
std::optional<UiHit> hitTest(Scene& scene, glm::vec2 screenPoint);
// The graphic of a world-space canvas that a ray meets first within maxDistance; among canvases
// the higher sortingOrder wins, then the nearer one.
std::optional<UiHit> raycastUi(Scene& scene, glm::vec3 origin, glm::vec3 dir, float maxDistance);
// The centre of a screen-space UI node in pixels; nullopt when it is under no screen-space canvas.
std::optional<glm::vec2> screenPointOf(const Node& node);

// The node that receives the pointer's events for a hit on `node`: the nearest at or above it that
// carries a Selectable, up to its canvas; nullptr when there is none.
Node* pointerTargetOf(Node& node);
void sendPointerEnter(Node& target);
void sendPointerExit(Node& target);
// Clicks every interactable Selectable on `target`.
void sendPointerClick(Node& target);

}  // namespace engine

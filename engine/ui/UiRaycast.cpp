/*
 * Computes UI layout and finds what lies under a point or ray. Each node's Frame is built from its
 * parent's by childFrame, whether walkTree goes down or frameOf climbs up and returns, so
 * forEachGraphic, rectOf and the hit tests agree on positions. hitTest and raycastUi choose among
 * canvases, convert the point to canvas units and leave the choice of graphic to hitCanvas.
 * pointerTargetOf then turns a hit node into the one that receives events.
 */
#include "engine/ui/UiRaycast.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {

// A node's layout: its own rectangle in its local units, and the map to canvas units
// (canvas = local * scale + offset).
struct Frame {
  UiRect local;
  glm::vec2 scale{1.0f};
  glm::vec2 offset{0.0f};

  UiRect inCanvas() const {
    const glm::vec2 a = local.min * scale + offset;
    const glm::vec2 b = local.max * scale + offset;
    // A negative scale swaps the corners: -10 to 30 at scale -1 maps to 10 and -30, so they are
    // sorted again to keep min below max.
    return {glm::min(a, b), glm::max(a, b)};
  }
};

Frame childFrame(const Node& node, const Frame& parent) {
  const auto* rt = node.getComponent<RectTransform>();
  Frame f;
  // Laid out against the parent's unscaled rectangle; the parent's scale enters only through the
  // map below and so is not applied twice.
  f.local = rt ? rt->localRect(parent.local) : parent.local;
  const glm::vec2 pivot = rt ? glm::vec2(rt->pivot) : glm::vec2(0.5f);
  const glm::vec2 pivotPoint = f.local.min + pivot * f.local.size();
  const glm::vec2 s = glm::vec2(node.localScale());
  const glm::vec2 t = glm::vec2(node.localPosition());
  f.scale = s * parent.scale;
  // Keeps the pivot point fixed under the node's own scale, then adds the position. For 0 to 100
  // with pivot 0.5, scale 2, no position and an unscaled parent, the offset is 50 * (1 - 2) = -50:
  // the edges land on -50 and 150 and the centre stays at 50.
  f.offset = (pivotPoint * (1.0f - s) + t) * parent.scale + parent.offset;
  return f;
}

std::optional<Frame> frameOf(const Node& node, const Screen& screen) {
  // The nearest canvas ends the climb with scale 1 and offset 0, since its units are the ones
  // being mapped to. Reaching the root without one gives nullopt.
  if (const auto* c = node.getComponent<Canvas>()) return Frame{c->rect(screen)};
  if (!node.parent()) return std::nullopt;
  auto parent = frameOf(*node.parent(), screen);
  if (!parent) return std::nullopt;
  return childFrame(node, *parent);
}

// Visits the active nodes of a canvas's tree in drawing order with their layout. Nested
// canvases are roots of their own and are not entered.
void walkTree(Node& node, const Frame& frame, const std::function<void(Node&, const Frame&)>& fn) {
  if (!node.activeInHierarchy()) return;
  // The parent is visited before its children, so later calls are for nodes drawn on top.
  fn(node, frame);
  for (Node* child : node.children()) {
    if (child->getComponent<Canvas>()) continue;
    walkTree(*child, childFrame(*child, frame), fn);
  }
}

struct Candidate {
  Node* node = nullptr;
  Graphic* graphic = nullptr;
};

// The topmost raycast target of one canvas under `point` (canvas units): the last one drawn.
Candidate hitCanvas(Canvas& canvas, const Screen& screen, glm::vec2 point) {
  Candidate best;
  walkTree(canvas.node(), Frame{canvas.rect(screen)}, [&](Node& n, const Frame& f) {
    // Skips only this node; its children are still visited, because they may reach outside its
    // rectangle.
    if (!f.inCanvas().contains(point)) return;
    for (Graphic* g : n.getComponents<Graphic>())
      if (g->raycastTarget && g->isActiveAndEnabled()) best = {&n, g};
  });
  return best;
}

std::vector<Canvas*> liveCanvases(Scene& scene, RenderMode mode) {
  std::vector<Canvas*> out;
  for (Canvas* c : scene.findComponents<Canvas>())
    if (c->isActiveAndEnabled() && c->mode() == mode) out.push_back(c);
  return out;
}

}  // namespace

std::vector<Canvas*> canvasesInDrawOrder(Scene& scene, RenderMode mode) {
  std::vector<Canvas*> out = liveCanvases(scene, mode);
  // A stable sort keeps canvases of equal order as liveCanvases listed them, which agrees with
  // hitTest letting the later one win.
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  return out;
}

void forEachGraphic(Canvas& canvas, const Screen& screen,
                    const std::function<void(Graphic&, const UiRect&)>& fn) {
  walkTree(canvas.node(), Frame{canvas.rect(screen)}, [&](Node& n, const Frame& f) {
    const UiRect r = f.inCanvas();
    for (Graphic* g : n.getComponents<Graphic>())
      if (g->isActiveAndEnabled()) fn(*g, r);
  });
}

Canvas* canvasOf(const Node& node) {
  for (const Node* n = &node; n; n = n->parent())
    if (auto* c = n->getComponent<Canvas>()) return c;
  return nullptr;
}

std::optional<UiRect> rectOf(const Node& node, const Screen& screen) {
  auto f = frameOf(node, screen);
  if (!f) return std::nullopt;
  return f->inCanvas();
}

std::optional<UiHit> hitTest(Scene& scene, glm::vec2 screenPoint) {
  const Screen& screen = scene.app().state<Screen>();
  std::optional<UiHit> best;
  // Canvases come in scene order, so ">=" lets a later one with the same order win.
  for (Canvas* c : liveCanvases(scene, RenderMode::ScreenSpace)) {
    if (best && c->sortingOrder < best->canvas->sortingOrder) continue;
    const glm::vec2 p = c->fromScreen(screen, screenPoint);
    Candidate hit = hitCanvas(*c, screen, p);
    // A canvas with no graphic under the point does not block the others, whatever its sorting
    // order.
    if (!hit.node) continue;
    best = UiHit{hit.node, hit.graphic, c, p, glm::vec3(0.0f), 0.0f};
  }
  return best;
}

std::optional<UiHit> raycastUi(Scene& scene, glm::vec3 origin, glm::vec3 dir, float maxDistance) {
  // A zero direction cannot be normalized, so it counts as a miss.
  if (glm::dot(dir, dir) <= 0.0f) return std::nullopt;
  const glm::vec3 unit = glm::normalize(dir);
  const Screen& screen = scene.app().state<Screen>();
  std::optional<UiHit> best;
  for (Canvas* c : liveCanvases(scene, RenderMode::WorldSpace)) {
    const glm::mat4 toLocal = c->node().worldToLocal();
    const glm::vec3 o = glm::vec3(toLocal * glm::vec4(origin, 1.0f));
    // The w of 0 keeps the canvas's translation out of the direction. The result is not normalized
    // again, so t means the same along the local and the world ray.
    const glm::vec3 d = glm::vec3(toLocal * glm::vec4(unit, 0.0f));
    if (std::abs(d.z) < 1e-8f) continue;  // parallel to the canvas
    // Solves o.z + t * d.z = 0 for the canvas plane z = 0: o.z = 6 and d.z = -2 give t = 3. A
    // negative t is behind the origin.
    const float t = -o.z / d.z;
    if (t < 0.0f) continue;
    const glm::vec2 p = glm::vec2(o + d * t);
    const glm::vec3 world = c->toWorld(p);
    // Measured between world points, so a scaled canvas does not distort the comparison with
    // maxDistance.
    const float distance = glm::length(world - origin);
    if (distance > maxDistance) continue;
    // Sorting order outranks distance: a farther canvas with a higher order wins, and distance
    // decides only between equal orders. This runs before hitCanvas to avoid walking a tree that
    // cannot win.
    if (best && (c->sortingOrder < best->canvas->sortingOrder ||
                 (c->sortingOrder == best->canvas->sortingOrder && distance > best->distance)))
      continue;
    Candidate hit = hitCanvas(*c, screen, p);
    if (!hit.node) continue;
    best = UiHit{hit.node, hit.graphic, c, p, world, distance};
  }
  return best;
}

std::optional<glm::vec2> screenPointOf(const Node& node) {
  const Canvas* c = canvasOf(node);
  // Only a screen-space canvas has a fixed place in the view, so other nodes give nullopt.
  if (!c || c->mode() != RenderMode::ScreenSpace) return std::nullopt;
  const Screen& screen = node.scene().app().state<Screen>();
  auto r = rectOf(node, screen);
  if (!r) return std::nullopt;
  return c->toScreen(screen, r->center());
}

Node* pointerTargetOf(Node& node) {
  for (Node* n = &node; n; n = n->parent()) {
    // Checked before the canvas test, so a Selectable on the canvas node itself still counts,
    // while nodes above the canvas do not.
    if (n->getComponent<Selectable>()) return n;
    if (n->getComponent<Canvas>()) break;
  }
  return nullptr;
}

void sendPointerEnter(Node& target) {
  // Sent without asking acceptsClicks, so a control that is not interactable still learns of the
  // hover.
  for (Selectable* s : target.getComponents<Selectable>())
    s->pointerEnter();
}

void sendPointerExit(Node& target) {
  for (Selectable* s : target.getComponents<Selectable>())
    s->pointerExit();
}

void sendPointerClick(Node& target) {
  // acceptsClicks is asked just before each click, so a handler that disables a later control on
  // this node also stops its click.
  for (Selectable* s : target.getComponents<Selectable>())
    if (s->acceptsClicks()) s->pointerClick();
}

}  // namespace engine

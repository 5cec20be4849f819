/*
 * Flattens canvases into one list of draw items. Each canvas yields a base item holding its space
 * and model matrix; the walk down its node tree copies that base for every image or text and fills
 * in rectangle, colour, texture or string. Items are only appended, so the order of the walk is
 * the order of the list. The collector is registered once per context as a UI source.
 */
#include "engine/gl/CanvasUi.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRaycast.h"

namespace engine::gl {

namespace {

struct CanvasUiInstalled {};

// Reads the enumerators as rows of three, column from the remainder and row from the quotient:
// value 5 gives column 2, row 1, hence (1, 0.5).
glm::vec2 alignmentOf(TextAlignment a) {
  const int i = static_cast<int>(a);
  return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

glm::vec4 toRect(const UiRect& r) {
  return {r.min.x, r.min.y, r.size().x, r.size().y};
}

void addNode(Node& n, const UiItem& base, const Screen& screen, UiDrawList& out) {
  // An inactive node ends the walk for its whole subtree, whereas a hidden or disabled graphic
  // below is skipped alone and the children are still visited.
  if (!n.activeInHierarchy()) return;
  for (const auto& c : n.components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (!g || !g->isActiveAndEnabled() || g->color.a <= 0) continue;
    auto rect = rectOf(n, screen);
    if (!rect) continue;
    UiItem item = base;
    item.color = g->color;
    if (auto* image = dynamic_cast<Image*>(g)) {
      item.rect = toRect(image->drawRect(*rect));
      if (image->sprite) {
        item.texture = image->sprite->texture;
        item.uv = image->sprite->rect;
      }
      out.items.push_back(item);
    } else if (auto* text = dynamic_cast<Text*>(g)) {
      if (text->text.empty()) continue;
      item.rect = toRect(*rect);
      // The plate is copied before the string is set and pushed first, so it lies behind its text.
      if (text->backdrop.a > 0) {
        UiItem plate = item;
        plate.color = text->backdrop;
        out.items.push_back(plate);
      }
      item.text = text->text;
      item.fontSize = static_cast<float>(text->fontSize);
      item.align = alignmentOf(text->align());
      out.items.push_back(item);
    }
  }
  // A child with its own canvas is left to collectCanvasItems, which starts a separate walk there;
  // descending here too would list its graphics twice.
  for (Node* child : n.children())
    if (!child->getComponent<Canvas>()) addNode(*child, base, screen, out);
}

}  // namespace

void collectCanvasItems(Scene& scene, glm::vec2 viewSize, UiDrawList& out) {
  std::vector<Canvas*> canvases;
  for (Canvas* c : scene.findComponents<Canvas>())
    if (c->isActiveAndEnabled()) canvases.push_back(c);
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  Screen screen;
  screen.width = static_cast<int>(viewSize.x);
  screen.height = static_cast<int>(viewSize.y);
  for (Canvas* c : canvases) {
    UiItem base;
    if (c->mode() == RenderMode::WorldSpace) {
      base.space = UiSpace::World;
      base.model = c->node().localToWorld();
    } else {
      base.space = UiSpace::Screen;
      const float f = c->scaleFactor(screen);
      base.model = glm::scale(glm::mat4(1), glm::vec3(f, f, 1));
    }
    addNode(c->node(), base, screen, out);
  }
}

void installCanvasUi(App& app) {
  if (app.find<CanvasUiInstalled>()) return;
  app.emplace<CanvasUiInstalled>();
  app.state<UiSourceList>().sources.push_back(collectCanvasItems);
}

}  // namespace engine::gl

/*
 * Resolves a node's rectangle in steps: localRect works from a given parent rectangle, while rect
 * hands the node to rectOf, which climbs to the canvas and applies localRect on the way back down.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiRaycast.h"

namespace engine {

void RectTransform::setAnchors(glm::vec2 min, glm::vec2 max) {
  anchorMin = {min, 0.0f};
  anchorMax = {max, 0.0f};
}

void RectTransform::setOffsets(glm::vec2 min, glm::vec2 max) {
  offsetMin = {min, 0.0f};
  offsetMax = {max, 0.0f};
}

UiRect RectTransform::localRect(const UiRect& parent) const {
  const glm::vec2 size = parent.size();
  // With a parent spanning 0 to 200, anchors of 0.5 and offsets of -50 and 50 give 50 to 150.
  return {parent.min + glm::vec2(anchorMin) * size + glm::vec2(offsetMin),
          parent.min + glm::vec2(anchorMax) * size + glm::vec2(offsetMax)};
}

std::optional<UiRect> RectTransform::rect() const {
  return rectOf(node(), node().scene().app().state<Screen>());
}

void RectTransform::describe(TypeBuilder<RectTransform>& b) {
  b.field("anchorMin", &RectTransform::anchorMin);
  b.field("anchorMax", &RectTransform::anchorMax);
  b.field("offsetMin", &RectTransform::offsetMin);
  b.field("offsetMax", &RectTransform::offsetMax);
  b.field("pivot", &RectTransform::pivot);
}

}  // namespace engine

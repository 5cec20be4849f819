#pragma once
// Small builders shared by the UI tests.

#include <glm/glm.hpp>

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"
#include "tests/support/World.h"

namespace evacvr::test {

inline engine::RectTransform& placeRect(engine::Node& n, glm::vec2 aMin, glm::vec2 aMax,
                                        glm::vec2 oMin, glm::vec2 oMax) {
  auto* rt = n.getComponent<engine::RectTransform>();
  if (!rt) rt = &n.addComponent<engine::RectTransform>();
  rt->setAnchors(aMin, aMax);
  rt->setOffsets(oMin, oMax);
  return *rt;
}

// An image covering pixels [x0, x1] x [y0, y1] of a 1280x720 unscaled screen-space canvas
// (pixel y grows downwards, canvas y upwards).
inline engine::Image& pixelImage(World& w, engine::Node& parent, const char* name, float x0,
                                 float y0, float x1, float y1) {
  engine::Node& n = w.node(name, &parent);
  placeRect(n, {0, 0}, {0, 0}, {x0, 720 - y1}, {x1, 720 - y0});
  return n.addComponent<engine::Image>();
}

inline engine::Canvas& screenCanvas(World& w, const char* name, int sortingOrder = 0) {
  engine::Node& n = w.node(name);
  auto& c = n.addComponent<engine::Canvas>();
  c.sortingOrder = sortingOrder;
  return c;
}

}  // namespace evacvr::test

#pragma once
// An axis-aligned rectangle in canvas units: x right, y up, origin at the canvas's lower left
// (screen space) or at the canvas node's origin (world space, centred).

#include <glm/glm.hpp>

namespace engine {

struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  // Edges included, so a point on the border of two neighbours hits the upper one.
  bool contains(glm::vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
};

}  // namespace engine

#pragma once
// The rectangle of a UI node inside its parent's rectangle. Anchors are fractions of the parent's
// rectangle; offsets add canvas units to the anchored corners:
//   min = parent.min + anchorMin * parent.size + offsetMin, max likewise with anchorMax/offsetMax.
// The node's local position (x, y) then moves the rectangle and its local scale (x, y) scales it
// about the pivot (a fraction of the rectangle); both carry over to the children. Rotation and z
// are not part of the layout. vec2 values are stored as vec3 (z ignored) for the registry.
// A node under a canvas without a RectTransform fills its parent.

#include <glm/glm.hpp>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/UiRect.h"

namespace engine {

class RectTransform : public Component {
 public:
  glm::vec3 anchorMin{0.5f, 0.5f, 0.0f};
  glm::vec3 anchorMax{0.5f, 0.5f, 0.0f};
  glm::vec3 offsetMin{-50.0f, -50.0f, 0.0f};
  glm::vec3 offsetMax{50.0f, 50.0f, 0.0f};
  glm::vec3 pivot{0.5f, 0.5f, 0.0f};

  void setAnchors(glm::vec2 min, glm::vec2 max);
  void setOffsets(glm::vec2 min, glm::vec2 max);

  // The laid-out rectangle in its canvas's units; nullopt when the node is under no canvas.
  std::optional<UiRect> rect() const;
  // The rectangle inside a parent rectangle, before the node's own position and scale.
  UiRect localRect(const UiRect& parent) const;

  static void describe(TypeBuilder<RectTransform>& b);
};

}  // namespace engine

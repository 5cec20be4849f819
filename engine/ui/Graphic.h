#pragma once
// Base of everything drawn on a canvas. Only active, enabled graphics with raycastTarget set are
// hit by the pointer; the colour's alpha is drawn but does not affect hits.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {

class Graphic : public Component {
 public:
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  bool raycastTarget = true;

 protected:
  template <class T>
  static void describeGraphic(TypeBuilder<T>& b) {
    b.color("color", &T::color);
    b.field("raycastTarget", &T::raycastTarget);
  }
};

}  // namespace engine

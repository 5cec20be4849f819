#pragma once
// A sprite (or a plain colour when there is none) filling the node's rectangle. With
// preserveAspect the picture is fitted inside the rectangle, centred, keeping its aspect ratio;
// hits still use the whole rectangle.

#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Sprite;

class Image : public Graphic {
 public:
  Sprite* sprite = nullptr;
  bool preserveAspect = false;

  // Where the picture is drawn inside `rect`.
  UiRect drawRect(const UiRect& rect) const;

  static void describe(TypeBuilder<Image>& b);
};

}  // namespace engine

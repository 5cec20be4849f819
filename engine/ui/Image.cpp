/*
 * Fits the sprite's picture into the node's rectangle and binds the image's fields.
 */
#include "engine/ui/Image.h"

#include "engine/render/Sprite.h"

namespace engine {

UiRect Image::drawRect(const UiRect& rect) const {
  const glm::vec2 size = rect.size();
  if (!preserveAspect || !sprite || size.x <= 0 || size.y <= 0) return rect;
  const float aspect = sprite->aspect();
  glm::vec2 fitted = size;
  // A rectangle wider than the picture keeps its height, otherwise its width: aspect 1 in 200 x
  // 100 gives 100 x 100, with 50 free on each side.
  if (size.x / size.y > aspect)
    fitted.x = size.y * aspect;
  else
    fitted.y = size.x / aspect;
  const glm::vec2 c = rect.center();
  return {c - fitted * 0.5f, c + fitted * 0.5f};
}

void Image::describe(TypeBuilder<Image>& b) {
  describeGraphic(b);
  b.field("sprite", &Image::sprite, "Sprite");
  b.field("preserveAspect", &Image::preserveAspect);
}

}  // namespace engine

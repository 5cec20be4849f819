#pragma once
// A picture for UI images: a texture and the part of it shown (normalised rect, default whole).

#include <glm/glm.hpp>

#include "engine/core/Asset.h"
#include "engine/render/Texture.h"

namespace engine {

class Sprite : public Asset {
 public:
  Texture* texture = nullptr;
  glm::vec4 rect{0, 0, 1, 1};  // x, y, width, height in texture units

  // Width / height of the shown part in pixels (1 when there is no texture).
  float aspect() const {
    if (!texture || texture->height == 0 || rect.w == 0) return 1.0f;
    return (texture->width * rect.z) / (texture->height * rect.w);
  }
};

}  // namespace engine

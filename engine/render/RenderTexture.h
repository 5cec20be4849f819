#pragma once
// A texture a camera draws into. It is a Texture (so a material can show it, as a mirror does)
// whose pixels live only on the GPU: `pixels` stays empty and `width` / `height` give its size.
// Kept in the asset catalogue like any texture and referenced by id.

#include "engine/render/Texture.h"

namespace engine {

class RenderTexture : public Texture {
 public:
  RenderTexture() = default;
  RenderTexture(int w, int h) {
    width = w;
    height = h;
  }
};

}  // namespace engine

#pragma once
// How a surface looks: a colour, an optional main texture, and a shading mode.

#include <glm/glm.hpp>

#include "engine/core/Asset.h"
#include "engine/render/Texture.h"

namespace engine {

// Lit takes the scene's lights and ambient colour; Unlit shows its colour as is; Transparent is
// unlit and blended by alpha (fades, signs, overlays before the eyes), drawn after opaque things.
enum class Shading { Unlit, Lit, Transparent };

class Material : public Asset {
 public:
  glm::vec4 color{1, 1, 1, 1};
  Texture* mainTexture = nullptr;
  Shading shading = Shading::Lit;
  float emission = 0;  // added brightness, for signs and fires that glow
};

}  // namespace engine

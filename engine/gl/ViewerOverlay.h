#pragma once
// Where the stereo view puts its viewer controls (close at the top left, gear at the bottom centre
// over the divider) and the reticle, and the pictures they are drawn with. Shared by drawing and
// by click handling so the two can never disagree.

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace engine::gl {

enum class ViewerButton { None, Gear, Close };

struct ViewerLayout {
  glm::vec4 close;  // x, y (bottom-left), width, height in pixels, origin bottom-left
  glm::vec4 gear;
  glm::vec4 divider;
};

ViewerLayout viewerLayout(int width, int height);
// The button under a point given in window pixels with the origin at the top left.
ViewerButton viewerButtonAt(int width, int height, int x, int yFromTop);

// Reticle diameter in pixels for an eye of `eyeHeight`: a dot at rest, a ring at full `grow`.
float reticleSize(int eyeHeight, float grow);

// Procedural pictures (white on transparent) for the overlay.
Texture makeRingTexture(int size, float innerFraction);
Texture makeGearTexture(int size);
Texture makeCloseTexture(int size);

}  // namespace engine::gl

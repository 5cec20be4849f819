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
// The part of that ring from twelve o'clock clockwise through `fraction` (0..1) of the turn.
Texture makeArcTexture(int size, float innerFraction, float fraction);
// Steps in which the dwell fill is drawn; a new picture only when the step changes.
constexpr int kArcSteps = 72;
constexpr float kRingInner = 0.6f;  // the ring's hole, as a fraction of its radius
Texture makeGearTexture(int size);
Texture makeCloseTexture(int size);

}  // namespace engine::gl

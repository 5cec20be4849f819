/*
 * Lays out the stereo view's controls, tests clicks against them and rasterizes their pictures on
 * the CPU. Sizes follow from the view's height, and the hit test recomputes the same layout, so it
 * needs no stored state. Each picture is a yes/no shape over [-1, 1]^2 handed to one shared
 * sampler, which turns it into white pixels with varying alpha.
 */
#include "engine/gl/ViewerOverlay.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace engine::gl {

namespace {

float buttonSize(int height) {
  return std::max(24.0f, static_cast<float>(height) * 0.08f);
}

bool inside(glm::vec4 r, float x, float y) {
  // Half-open: the left and bottom edges count, the right and top ones don't.
  return x >= r.x && x < r.x + r.z && y >= r.y && y < r.y + r.w;
}

// Anti-aliased picture from a signed coverage function over [-1, 1]^2 (4x4 supersampling).
Texture paint(int size, const std::function<bool(float, float)>& covered) {
  Texture t;
  t.resize(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          const float u = ((x + (sx + 0.5f) / 4) / size) * 2 - 1;
          const float v = ((y + (sy + 0.5f) / 4) / size) * 2 - 1;
          hits += covered(u, v) ? 1 : 0;
        }
      auto* p = &t.pixels[(static_cast<std::size_t>(y) * size + x) * 4];
      p[0] = p[1] = p[2] = 255;
      // Sixteen samples a pixel: 8 hits give alpha 127, all 16 give 255.
      p[3] = static_cast<std::uint8_t>(hits * 255 / 16);
    }
  }
  ++t.revision;
  return t;
}

}  // namespace

ViewerLayout viewerLayout(int width, int height) {
  const float s = buttonSize(height);
  const float margin = s * 0.3f;
  ViewerLayout l;
  l.close = {margin, height - margin - s, s, s};
  l.gear = {width * 0.5f - s * 0.5f, margin, s, s};
  // Starts one margin above the gear and runs to the top: from 128 at height 1000.
  l.divider = {width * 0.5f - 1, margin * 2 + s, 2, height - (margin * 2 + s)};
  return l;
}

ViewerButton viewerButtonAt(int width, int height, int x, int yFromTop) {
  const ViewerLayout l = viewerLayout(width, height);
  // Takes the pixel's centre and flips y to the layout's bottom-left origin: at height 1000, row
  // 24 becomes 975.5, just inside the close button's top at 976.
  const float px = x + 0.5f, py = height - yFromTop - 0.5f;
  if (inside(l.close, px, py)) return ViewerButton::Close;
  if (inside(l.gear, px, py)) return ViewerButton::Gear;
  return ViewerButton::None;
}

float reticleSize(int eyeHeight, float grow) {
  const float rest = std::max(6.0f, eyeHeight * 0.018f);
  const float full = std::max(18.0f, eyeHeight * 0.07f);
  // An eye 1000 pixels high gives 18 at rest, 70 at full and 44 halfway.
  return rest + (full - rest) * std::clamp(grow, 0.0f, 1.0f);
}

Texture makeRingTexture(int size, float innerFraction) {
  return paint(size, [innerFraction](float u, float v) {
    const float r = std::sqrt(u * u + v * v);
    return r <= 1 && r >= innerFraction;
  });
}

Texture makeArcTexture(int size, float innerFraction, float fraction) {
  const float turn = std::clamp(fraction, 0.0f, 1.0f);
  return paint(size, [innerFraction, turn](float u, float v) {
    const float r = std::sqrt(u * u + v * v);
    if (r > 1 || r < innerFraction) return false;
    // Rows run bottom-up, so v points up; clockwise from the top.
    const float a = std::atan2(u, v) / (2 * std::numbers::pi_v<float>);
    // A quarter turn is 0.25 at the right; the left comes out as -0.25 and wraps to 0.75.
    return (a < 0 ? a + 1 : a) <= turn;
  });
}

Texture makeGearTexture(int size) {
  return paint(size, [](float u, float v) {
    const float r = std::sqrt(u * u + v * v);
    const float a = std::atan2(v, u);
    // The cosine peaks eight times a turn, giving eight teeth.
    const float tooth = std::cos(a * 8) > 0.2f ? 0.95f : 0.72f;
    return r <= tooth && r >= 0.32f;
  });
}

Texture makeCloseTexture(int size) {
  return paint(size, [](float u, float v) {
    const float w = 0.16f;
    const bool inBox = std::abs(u) < 0.8f && std::abs(v) < 0.8f;
    // |u - v| is 1.414 times the distance to the diagonal, so w is half a bar's thickness.
    return inBox && (std::abs(u - v) < w * 1.414f || std::abs(u + v) < w * 1.414f);
  });
}

}  // namespace engine::gl

/*
 * Computes the pixels per canvas unit from the screen size and the chosen mode, and reports an
 * unknown mode on creation.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/ui/Screen.h"

namespace engine {

namespace {
// Canvas divides by the factor, so it must never reach zero.
constexpr float kMinFactor = 1e-4f;
}

float CanvasScaler::factorFor(const Screen& screen) const {
  // Any other text, even a misspelt one, scales with the screen.
  if (uiScaleMode == "ConstantPixelSize") return std::max(scaleFactor, kMinFactor);
  // The logarithms below need positive ratios.
  if (screen.width <= 0 || screen.height <= 0 || referenceResolution.x <= 0 ||
      referenceResolution.y <= 0)
    return 1.0f;
  // Blending the logarithms keeps a half-way match symmetric for wide and tall screens.
  const float logW = std::log2(static_cast<float>(screen.width) / referenceResolution.x);
  const float logH = std::log2(static_cast<float>(screen.height) / referenceResolution.y);
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // For 1600 x 300 against 800 x 600 the logs are 1 and -1; a match of 0.5 gives 2^0 = 1, where
  // averaging the ratios 2 and 0.5 would give 1.25.
  return std::max(std::exp2(logW + (logH - logW) * m), kMinFactor);
}

void CanvasScaler::onCreate() {
  if (uiScaleMode != "ScaleWithScreenSize" && uiScaleMode != "ConstantPixelSize")
    app().log.error("CanvasScaler \"" + node().path() + "\": unknown uiScaleMode \"" + uiScaleMode +
                    "\" (expected ScaleWithScreenSize or ConstantPixelSize)");
}

void CanvasScaler::describe(TypeBuilder<CanvasScaler>& b) {
  b.field("uiScaleMode", &CanvasScaler::uiScaleMode);
  b.field("referenceResolution", &CanvasScaler::referenceResolution);
  b.field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  b.field("scaleFactor", &CanvasScaler::scaleFactor);
}

}  // namespace engine

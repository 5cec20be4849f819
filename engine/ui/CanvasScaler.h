#pragma once
// How a screen-space canvas on the same node maps pixels to canvas units. With
// "ScaleWithScreenSize" the canvas keeps the reference resolution's proportions: the scale factor
// blends (in log2 space) between screen width / reference width (matchWidthOrHeight 0) and screen
// height / reference height (1). With "ConstantPixelSize" it is `scaleFactor`. World-space
// canvases ignore the scaler.

#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {

struct Screen;

class CanvasScaler : public Component {
 public:
  std::string uiScaleMode = "ScaleWithScreenSize";  // or "ConstantPixelSize"
  glm::vec3 referenceResolution{800.0f, 600.0f, 0.0f};
  float matchWidthOrHeight = 0.0f;
  float scaleFactor = 1.0f;

  // Screen pixels per canvas unit (always > 0).
  float factorFor(const Screen& screen) const;

  void onCreate() override;

  static void describe(TypeBuilder<CanvasScaler>& b);
};

}  // namespace engine

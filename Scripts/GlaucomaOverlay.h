#pragma once
// A picture held a short distance in front of the participant's eyes. When first activated it
// builds a world-space canvas under the main camera (the first active node tagged "MainCamera"),
// so the picture follows the head with no per-frame work:
//   main camera / "GlaucomaOverlayCanvas" (at (0, 0, distance), scale canvasScale, sorting 999)
//                 / "GlaucomaImage" (stretched over the canvas, aspect kept, not a gaze target)
// The canvas carries the glaucoma VisionEffect, seen through each eye; the picture, when one is
// given, is drawn over the view as well.
// The overlay stays until the scene unloads, also when this component's node is switched off.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {
class Canvas;
class Image;
class Sprite;
}  // namespace engine

namespace evacvr {

class GlaucomaOverlay : public engine::Component {
 public:
  engine::Sprite* glaucomaSprite = nullptr;
  float distance = 0.1f;
  glm::vec3 canvasScale{0.002f, 0.002f, 0.002f};

  void start() override;

  engine::Canvas* canvas() const { return overlayCanvas; }
  engine::Image* image() const { return overlayImage; }

  static void describe(engine::TypeBuilder<GlaucomaOverlay>& b);

 private:
  engine::Canvas* overlayCanvas = nullptr;
  engine::Image* overlayImage = nullptr;
};

}  // namespace evacvr

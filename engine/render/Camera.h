#pragma once
// A view into the scene. Without a target texture the camera is a candidate for the main view (the
// first active camera whose node is tagged "MainCamera"). With a target texture it draws into that
// texture only when asked: `render()` requests one picture (taken at the next drawing of the
// frame), or, with `renderEveryFrame`, it redraws every frame while enabled.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/render/RenderTexture.h"

namespace engine {

class Scene;

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.05f;
  float farClip = 1000;
  glm::vec4 clearColor{0.19f, 0.30f, 0.47f, 1};
  RenderTexture* targetTexture = nullptr;
  bool renderEveryFrame = false;

  // Requests one picture into the target texture.
  void render() { renderRequested_ = true; }
  void Render() { render(); }
  // Whether a picture is due now; clears a pending request.
  bool consumeRenderRequest();

  // The first active, enabled camera without a target texture on a node tagged "MainCamera".
  static Camera* main(const Scene& scene);

  static void describe(TypeBuilder<Camera>& b);

 private:
  bool renderRequested_ = false;
};

}  // namespace engine

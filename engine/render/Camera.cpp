/*
 * Decides when a camera owes a picture, finds the main camera, and describes the fields and the
 * Render operation by name.
 */
#include "engine/render/Camera.h"

#include "engine/core/Scene.h"

namespace engine {

bool Camera::consumeRenderRequest() {
  // An explicit request counts even while the camera is disabled, and several requests before one
  // call yield a single picture.
  const bool due = renderRequested_ || (renderEveryFrame && isActiveAndEnabled());
  renderRequested_ = false;
  return due;
}

Camera* Camera::main(const Scene& scene) {
  // Asked many times a frame (every billboard): walk the kept list, copy nothing.
  Camera* found = nullptr;
  // The walk goes on after a match, so !found is what keeps the first.
  scene.eachComponent<Camera>([&](Camera& c) {
    if (!found && c.enabled() && !c.targetTexture && c.node().tag == "MainCamera") found = &c;
  });
  return found;
}

void Camera::describe(TypeBuilder<Camera>& b) {
  b.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .color("clearColor", &Camera::clearColor)
      .field("targetTexture", &Camera::targetTexture, "RenderTexture")
      .field("renderEveryFrame", &Camera::renderEveryFrame)
      .operation("Render", &Camera::Render);
}

}  // namespace engine

#pragma once
// Turns a flat surface into a live mirror: at activation it points the mirror camera at the render
// texture, flips the surface left to right and shows the texture on the surface's material; then
// it asks the camera for a picture late in every frame.

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"

namespace evacvr {

class MyMirror : public engine::Component {
 public:
  engine::Camera* mirrorCamera = nullptr;
  engine::RenderTexture* mirrorTexture = nullptr;

  void start() override;
  void lateUpdate() override;

  static void describe(engine::TypeBuilder<MyMirror>& b);

 private:
  engine::MeshRenderer* rend = nullptr;
};

}  // namespace evacvr

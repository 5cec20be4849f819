#include "Scripts/GlaucomaOverlay.h"

#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/render/VisionEffect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace evacvr {

void GlaucomaOverlay::start() {
  engine::Node* camera = scene().findTagged("MainCamera");
  if (!camera) {
    app().log.error("GlaucomaOverlay: the scene has no active node tagged MainCamera; no overlay");
    return;
  }
  engine::Node& canvasNode = camera->addChild("GlaucomaOverlayCanvas");
  canvasNode.setLocalPosition({0.0f, 0.0f, distance});
  canvasNode.setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  canvasNode.setLocalScale(canvasScale);
  overlayCanvas = &canvasNode.addComponent<engine::Canvas>();
  overlayCanvas->setMode(engine::RenderMode::WorldSpace);
  overlayCanvas->sortingOrder = 999;
  canvasNode.addComponent<engine::CanvasScaler>();
  // What the overlay switches on is the glaucoma seen through each eye.
  canvasNode.addComponent<engine::VisionEffect>().disorder = "glaucoma";

  engine::Node& imageNode = canvasNode.addChild("GlaucomaImage");
  auto& rect = imageNode.addComponent<engine::RectTransform>();
  rect.setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  rect.setOffsets({0.0f, 0.0f}, {0.0f, 0.0f});
  overlayImage = &imageNode.addComponent<engine::Image>();
  overlayImage->sprite = glaucomaSprite;
  overlayImage->preserveAspect = true;
  // The picture covers the view; gaze rays must pass through it.
  overlayImage->raycastTarget = false;
  // An image without a picture would cover the view in its plain colour.
  if (!glaucomaSprite) overlayImage->color.a = 0;
}

void GlaucomaOverlay::describe(engine::TypeBuilder<GlaucomaOverlay>& b) {
  b.field("glaucomaSprite", &GlaucomaOverlay::glaucomaSprite, "Sprite")
      .field("distance", &GlaucomaOverlay::distance)
      .field("canvasScale", &GlaucomaOverlay::canvasScale);
}

}  // namespace evacvr

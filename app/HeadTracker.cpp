/*
 * Keeps one head orientation in the app and, through a frame hook, turns the current scene's main
 * camera to it.
 */
#include "app/HeadTracker.h"

#include "engine/core/Scene.h"

namespace evacvr {

engine::Node* mainCamera(engine::Scene& scene) {
  return scene.findTagged("MainCamera");
}

void installHeadTracker(engine::App& app) {
  // A repeated call must not install the hook a second time.
  if (app.find<HeadTracker>()) return;
  auto& tracker = app.emplace<HeadTracker>();
  app.hooks.install(engine::FrameSlot::HeadPose, [&tracker](engine::Scene& s) {
    if (!tracker.orientation) return;
    if (engine::Node* head = mainCamera(s)) head->setLocalRotation(*tracker.orientation);
  });
}

}  // namespace evacvr

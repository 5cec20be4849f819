#include "app/HeadTracker.h"

#include "engine/core/Scene.h"

namespace evacvr {

engine::Node* mainCamera(engine::Scene& scene) {
  engine::Node* found = nullptr;
  scene.forEachNode([&](engine::Node& n) {
    if (!found && n.activeInHierarchy() && n.tag == "MainCamera") found = &n;
  });
  return found;
}

void installHeadTracker(engine::App& app) {
  if (app.find<HeadTracker>()) return;
  auto& tracker = app.emplace<HeadTracker>();
  app.hooks.platform.insert(app.hooks.platform.begin(), [&tracker](engine::Scene& s) {
    if (!tracker.orientation) return;
    if (engine::Node* head = mainCamera(s)) head->setRotation(*tracker.orientation);
  });
}

}  // namespace evacvr

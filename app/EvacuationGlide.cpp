/*
 * Drives scene 2 back and forth between two gaze spots. start loads the scene, runs one frame,
 * switches the extra nodes on and places the rig; each call of frame then clicks the target spot
 * if no glide is under way, or swaps targets on arrival, and runs one frame. start must have
 * returned true before frame is called.
 */
#include "app/EvacuationGlide.h"

#include <climits>

#include "Scripts/GameManager.h"
#include "Scripts/GazeTeleport.h"
#include "Scripts/Record.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Rotation.h"

namespace evacvr {

namespace {

engine::Node* named(engine::Scene& scene, const char* name, std::string& error) {
  auto found = scene.findAllNamed(name);
  // No match and several matches both fail, so the workload cannot quietly run on a wrong node.
  if (found.size() == 1) return found.front();
  error = std::string("no single node ") + name;
  return nullptr;
}

}  // namespace

bool EvacuationGlide::start(engine::App& app, std::string& error) {
  app_ = &app;
  if (!app.scenes().loadNow(2, &error)) return false;
  // Set before the first frame, so that whatever reads the record in it finds a language and a
  // scenario.
  record(app).Language = "English";
  record(app).Scenario_Selected = "Diabetic Retinopathy";
  app.scenes().frame(kDt);
  engine::Scene& scene = *app.scenes().current();
  engine::Node* manager = named(scene, "GameManager", error);
  if (!manager) return false;
  // No time-out to end the scene under the measure.
  manager->getComponent<GameManager>()->teleport_time = INT_MAX;
  for (const char* n : {"trigger111_room", "trigger112_room", "evac_plan_1", "arrow4", "fire2",
                        "fire3", "Glaucoma"}) {
    engine::Node* node = named(scene, n, error);
    if (!node) return false;
    node->setActive(true);
  }
  head_ = named(scene, "Head", error);
  rig_ = named(scene, "Rig", error);
  engine::Node* a = named(scene, "Arrow45", error);
  engine::Node* b = named(scene, "Arrow46", error);
  if (!head_ || !rig_ || !a || !b) return false;
  spots_[0] = a->getComponent<GazeTeleport>();
  spots_[1] = b->getComponent<GazeTeleport>();
  // The rig begins on spot 1 while target_ is 0, so the first call of frame has a way to glide.
  rig_->setPosition(spots_[1]->node().position());
  return true;
}

void EvacuationGlide::frame() {
  GazeTeleport& spot = *spots_[target_];
  if (!spot.isMoving) {
    if (glm::distance(rig_->position(), spot.node().position()) < 1e-3f) {
      target_ = 1 - target_;
    } else {
      head_->setRotation(engine::math::lookRotation(spot.node().position() - head_->position()));
      spot.OnGazeClick();
    }
  }
  app_->scenes().frame(kDt);
}

}  // namespace evacvr

/*
 * Runs a gaze spot that glides the rig sideways to itself without changing its height, after a
 * completed dwell or a click. Gaze entry also plays a clip on point 1, and trigger contacts hide
 * and restore the spot's mesh.
 */
#include "Scripts/InfoPoints.h"

#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/render/MeshRenderer.h"

namespace evacvr {

void InfoPoints::describe(engine::TypeBuilder<InfoPoints>& b) {
  describeDwell(b);
  b.field("moveDuration", &InfoPoints::moveDuration)
      .field("parent_tr", &InfoPoints::parent_tr)
      .field("info_number", &InfoPoints::info_number);
}

void InfoPoints::start() {
  if (!parent_tr)
    app().log.error(describeSelf("InfoPoints") +
                    ": parent_tr is not set; it cannot move the participant");
}

void InfoPoints::update() {
  if (dwellTick()) startSequence(SmoothTeleport());
}

void InfoPoints::OnGazeEnter() {
  enterGaze();
  // Other points only start the dwell.
  if (info_number != 1) return;
  audioSource = node().getComponent<engine::AudioSource>();
  if (audioSource) {
    audioSource->play();
  } else if (!audioMissingReported_) {
    // Limits the error to one report per component, however often the gaze returns.
    audioMissingReported_ = true;
    app().log.error(describeSelf("InfoPoints") +
                    ": no AudioSource on the point; nothing is played");
  }
}

void InfoPoints::OnGazeExit() {
  exitGaze();
}

void InfoPoints::OnGazeClick() {
  startSequence(SmoothTeleport());
}

// Hiding on stay rather than on entry covers two bodies: when one leaves, the exit shows the mesh,
// and the other's next stay hides it again.
void InfoPoints::onTriggerStay(engine::Node&) {
  showMesh(false);
}

void InfoPoints::onTriggerExit(engine::Node&) {
  showMesh(true);
}

void InfoPoints::showMesh(bool on) {
  if (auto* mesh = node().getComponent<engine::MeshRenderer>()) mesh->setEnabled(on);
}

engine::TimedSequence InfoPoints::SmoothTeleport() {
  if (!parent_tr) return {};
  return glide(parent_tr, moveDuration, Height::KeepRig);
}

}  // namespace evacvr

/*
 * Moves the participant to a point of the tutorial room chosen by gaze. The gaze callbacks feed
 * the dwell base class, and either a true dwellTick, polled in update, or a click starts
 * SmoothTeleport. That sequence runs the base's glide and switches the walking animation on before
 * it and off after it.
 */
#include "Scripts/TutorialPoints.h"

#include "engine/anim/Animator.h"
#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/core/SceneManager.h"
#include "engine/render/MeshRenderer.h"

namespace evacvr {

namespace {
constexpr int kTutorialScene = 1;
}

void TutorialPoints::describe(engine::TypeBuilder<TutorialPoints>& b) {
  describeDwell(b);
  b.field("moveDuration", &TutorialPoints::moveDuration)
      .field("parent_tr", &TutorialPoints::parent_tr)
      .field("animator", &TutorialPoints::animator, "Animator");
}

void TutorialPoints::start() {
  if (!parent_tr)
    app().log.error(describeSelf("TutorialPoints") +
                    ": parent_tr is not set; it cannot move the participant");
}

void TutorialPoints::update() {
  if (dwellTick()) startSequence(SmoothTeleport());
}

void TutorialPoints::OnGazeEnter() {
  enterGaze();
}

void TutorialPoints::OnGazeExit() {
  exitGaze();
}

void TutorialPoints::OnGazeClick() {
  startSequence(SmoothTeleport());
}

void TutorialPoints::onTriggerStay(engine::Node&) {
  showMesh(false);
}

void TutorialPoints::onTriggerExit(engine::Node&) {
  showMesh(true);
}

void TutorialPoints::showMesh(bool on) {
  if (auto* mesh = node().getComponent<engine::MeshRenderer>()) mesh->setEnabled(on);
}

void TutorialPoints::setWalking(bool on) {
  // The animator is optional; without one the glide runs with no walking animation.
  if (animator) animator->setBool("isWalking", on);
}

engine::TimedSequence TutorialPoints::SmoothTeleport() {
  if (node().name() == "SkipTutorial") app().scenes().requestLoad(kTutorialScene);
  // With no rig to move the sequence ends here, but a scene request made above still stands.
  if (!parent_tr) co_return;
  setWalking(true);
  // The shared glide owns isMoving; the walk lasts until the first running glide lands, which is
  // resumed ahead of this wait in the same frame.
  startSequence(glide(parent_tr, moveDuration, Height::KeepRig));
  // This has to follow the start of the glide: isMoving may still be false before it, and the walk
  // would end at once.
  co_await engine::While{[this] { return isMoving; }};
  setWalking(false);
}

}  // namespace evacvr

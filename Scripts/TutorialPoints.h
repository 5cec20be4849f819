#pragma once
// A spot of the tutorial room the participant moves to by gaze. Its activation glides the camera
// rig onto the point at the rig's own height while the body's "isWalking" animation runs, and
// records nothing. A point named "SkipTutorial" also requests the tutorial scene (scene 1), the
// glide starting all the same. Its mesh hides while another body stands in its trigger volume.

#include "Scripts/DwellTarget.h"

namespace engine {
class Animator;
}

namespace evacvr {

class TutorialPoints : public DwellTarget {
 public:
  float moveDuration = 1.5f;
  engine::Node* parent_tr = nullptr;
  engine::Animator* animator = nullptr;

  void start() override;
  void update() override;
  void OnGazeEnter() override;
  void OnGazeExit() override;
  void OnGazeClick() override;
  void onTriggerStay(engine::Node& other) override;
  void onTriggerExit(engine::Node& other) override;

  static void describe(engine::TypeBuilder<TutorialPoints>& b);

 private:
  engine::TimedSequence SmoothTeleport();
  void showMesh(bool on);
  void setWalking(bool on);
};

}  // namespace evacvr

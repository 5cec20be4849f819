#pragma once
// A numbered spot the participant moves to by gaze, keeping the rig's height. Point 1 speaks its
// own clip from the start on every gaze entry. Its mesh hides while another body stands in its
// trigger volume.

#include "Scripts/DwellTarget.h"
#include "engine/audio/AudioSource.h"

namespace evacvr {

class InfoPoints : public DwellTarget {
 public:
  float moveDuration = 1.5f;
  engine::Node* parent_tr = nullptr;
  int info_number = 0;
  engine::AudioSource* audioSource = nullptr;  // looked up on each gaze entry of point 1

  void start() override;
  void update() override;
  void OnGazeEnter() override;
  void OnGazeExit() override;
  void OnGazeClick() override;
  void onTriggerStay(engine::Node& other) override;
  void onTriggerExit(engine::Node& other) override;

  static void describe(engine::TypeBuilder<InfoPoints>& b);

 private:
  engine::TimedSequence SmoothTeleport();
  void showMesh(bool on);
  bool audioMissingReported_ = false;
};

}  // namespace evacvr

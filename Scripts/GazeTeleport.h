#pragma once
// A numbered spot the participant moves to by gaze. Gaze entry records its number in the path;
// the dwell or a click glides the camera rig (parent_tr) onto it, height included. Notified by the
// gaze pointer and by the gaze ray; an enter while already gazed at is the same look reported by
// the other source and changes nothing.

#include "Scripts/DwellTarget.h"

namespace evacvr {

class GameManager;

class GazeTeleport : public DwellTarget {
 public:
  float moveDuration = 1.5f;
  int arrow_number = 0;
  engine::Node* parent_tr = nullptr;
  GameManager* manager = nullptr;  // found when first activated

  void start() override;
  void update() override;
  void OnGazeEnter() override;
  void OnGazeExit() override;
  void OnGazeClick() override;

  static void describe(engine::TypeBuilder<GazeTeleport>& b);

 private:
  engine::TimedSequence SmoothTeleport();
};

}  // namespace evacvr

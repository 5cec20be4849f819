#pragma once
// The evacuation plan's gaze timer: while gazed at, every frame adds its duration to the record's
// process-wide total and logs the whole seconds. It never activates; a click does nothing.

#include "Scripts/DwellTarget.h"

namespace evacvr {

class CountTime : public DwellTarget {
 public:
  void start() override;
  void update() override;
  void OnGazeEnter() override { gazing = true; }
  void OnGazeExit() override { gazing = false; }
  void OnGazeClick() override {}
  // It only counts: the reticle stays a dot.
  std::optional<float> dwellProgress() const override { return std::nullopt; }

  static void describe(engine::TypeBuilder<CountTime>& b);
};

}  // namespace evacvr

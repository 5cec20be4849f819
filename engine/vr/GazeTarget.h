#pragma once
// What the gaze pointer talks to. A component that reacts to gaze inherits this in addition to
// engine::Component; every GazeTarget on the hit node receives each notification. A handler it
// does not override ignores the notification. dwellProgress() is what the reticle shows: a value
// only while a gaze or a touch would activate the target now, 0..1 of its dwell so far.

#include <optional>

namespace engine {

class GazeTarget {
 public:
  virtual ~GazeTarget() = default;
  virtual void OnGazeEnter() {}
  virtual void OnGazeExit() {}
  virtual void OnGazeClick() {}
  virtual std::optional<float> dwellProgress() const { return std::nullopt; }
};

}  // namespace engine

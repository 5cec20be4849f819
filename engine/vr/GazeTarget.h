#pragma once
// What the gaze pointer talks to. A component that reacts to gaze inherits this in addition to
// engine::Component; every GazeTarget on the hit node receives each notification. A handler it
// does not override ignores the notification.

namespace engine {

class GazeTarget {
 public:
  virtual ~GazeTarget() = default;
  virtual void OnGazeEnter() {}
  virtual void OnGazeExit() {}
  virtual void OnGazeClick() {}
};

}  // namespace engine

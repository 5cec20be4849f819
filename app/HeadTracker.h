#pragma once
// Stands in for head tracking: holds the participant's head orientation and applies it to the main
// camera at the start of every platform step, before the gaze pointer casts its ray. The headless
// face sets it from the participant script; the windowed face from mouse-look. Like a headset's,
// the orientation is within the tracking space, the head's parent (the rig): where a scene turns
// the rig, at its start or along a walk, the view turns with it.

#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/App.h"

namespace evacvr {

struct HeadTracker {
  std::optional<glm::quat> orientation;  // the head's local rotation; none: leave the camera be
};

// Installs the tracker and its FrameSlot::HeadPose hook, which runs before the gaze pointers aim.
void installHeadTracker(engine::App& app);

// The participant's head: the first active node tagged "MainCamera" in scene order.
engine::Node* mainCamera(engine::Scene& scene);

}  // namespace evacvr

#pragma once
// How the windowed face and screenshots look at the current scene: one flat view, or the stereo
// pair when the VR runtime runs, with the viewer profile's eyes and lenses and the reticle's state.

#include <glm/glm.hpp>
#include <optional>
#include <utility>

#include "engine/core/App.h"
#include "engine/gl/Renderer.h"

namespace evacvr {

// Reticle growth, easing toward 1 while the gaze rests on something that can be activated.
struct ReticleState {
  float grow = 0;
};

// The view for this frame of width x height pixels; dt eases the reticle (0 snaps it).
engine::gl::ViewOptions viewOptionsFor(engine::App& app, float dt, int width, int height);

// The ray from the main camera through the UI pointer on a flat view of width x height pixels
// (origin, direction); none in the stereo view, whose gaze keeps to the eyes' centre.
std::optional<std::pair<glm::vec3, glm::vec3>> pointerRay(engine::App& app, int width, int height);

}  // namespace evacvr

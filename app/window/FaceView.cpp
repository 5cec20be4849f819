/*
 * Turns the VR runtime's state into the renderer's view options, and the pointer's pixel into a
 * ray. The flat view returns early, with the chooser's overlay if that is open; a running runtime
 * adds eyes, lenses and reticle. The reticle's growth lives in the App's state and moves on with
 * every stereo call, so viewOptionsFor belongs once in each drawn frame.
 */
#include "app/window/FaceView.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/window/DesktopVrRuntime.h"
#include "app/window/ViewerChooser.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiPointer.h"
#include "engine/vr/GazePointer.h"
#include "engine/vr/VrRuntime.h"

namespace evacvr {

namespace {

// The time for the whole way from 0 to 1: a frame of 0.015 s moves the growth by 0.1, so about ten
// frames complete it.
constexpr float kReticleEaseSeconds = 0.15f;

// The dwell of what the gaze rests on, when a gaze or a touch would activate it.
std::optional<float> dwellUnderGaze(engine::App& app) {
  engine::Scene* scene = app.scenes().current();
  if (!scene) return std::nullopt;
  engine::Camera* cam = engine::Camera::main(*scene);
  auto* pointer = cam ? cam->node().getComponent<engine::GazePointer>() : nullptr;
  // A pointer on the main camera wins; without one, the scene is searched.
  if (!pointer) pointer = scene->findComponent<engine::GazePointer>();
  if (!pointer || !pointer->isActiveAndEnabled()) return std::nullopt;
  return pointer->dwellProgress();
}

}  // namespace

engine::gl::ViewOptions viewOptionsFor(engine::App& app, float dt, int width, int height) {
  engine::gl::ViewOptions view;
  engine::VrRuntime* runtime = engine::vrRuntime(app);
  if (auto* desktop = dynamic_cast<DesktopVrRuntime*>(runtime); desktop && desktop->chooserOpen())
    view.overlay = chooserItems(width, height, chooserTitle(app));
  if (!runtime || !runtime->isRunning()) return view;
  engine::gl::StereoView stereo;
  // Another kind of runtime keeps StereoView's own defaults.
  if (auto* desktop = dynamic_cast<DesktopVrRuntime*>(runtime)) {
    const ViewerProfile& p = desktop->profile();
    stereo.ipd = p.interpupillaryDistance;
    stereo.fieldOfView = p.fieldOfView;
    stereo.k1 = p.k1;
    stereo.k2 = p.k2;
  }
  ReticleState& reticle = app.state<ReticleState>();
  const std::optional<float> dwell = dwellUnderGaze(app);
  const float target = dwell ? 1.0f : 0.0f;
  if (dt <= 0) {
    reticle.grow = target;
  } else {
    const float step = dt / kReticleEaseSeconds;
    // The min and max stop the step at the target, so the growth neither overshoots nor swings
    // around it.
    reticle.grow = target > reticle.grow ? std::min(target, reticle.grow + step)
                                         : std::max(target, reticle.grow - step);
  }
  stereo.reticleGrow = reticle.grow;
  stereo.reticleFill = dwell.value_or(0);
  view.stereo = stereo;
  return view;
}

std::optional<std::pair<glm::vec3, glm::vec3>> pointerRay(engine::App& app, int width, int height) {
  engine::VrRuntime* runtime = engine::vrRuntime(app);
  if (runtime && runtime->isRunning()) return std::nullopt;
  engine::Scene* scene = app.scenes().current();
  engine::Camera* cam = scene ? engine::Camera::main(*scene) : nullptr;
  if (!cam || width <= 0 || height <= 0) return std::nullopt;
  const glm::vec2 p = app.state<engine::UiPointer>().position;
  const float t = std::tan(glm::radians(cam->fieldOfView) * 0.5f);
  const float aspect = static_cast<float>(width) / height;
  // Pixel y runs down and camera y up, hence the flipped sign. On 800x600 with a 60 degree field
  // of view, pixel (800, 300) gives t = 0.577 and local = (0.770, 0, 1).
  const glm::vec3 local{(2 * p.x / width - 1) * t * aspect, (1 - 2 * p.y / height) * t, 1};
  return std::make_pair(cam->node().position(), glm::normalize(cam->node().rotation() * local));
}

}  // namespace evacvr

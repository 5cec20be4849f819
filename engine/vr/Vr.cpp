/*
 * Wires the VR layer into an App. installVr puts the services in place once and leaves a hook that
 * runs platformStep on the scene it is given; the empty VrInstalled is the mark that this was
 * done.
 */
#include "engine/vr/Vr.h"

#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/vr/GazeInput.h"
#include "engine/vr/GazePointer.h"
#include "engine/vr/HeadlessVrRuntime.h"
#include "engine/vr/VrModeController.h"
#include "engine/vr/VrRuntime.h"

namespace engine {

namespace {

struct VrInstalled {};

void platformStep(App& app, Scene& scene) {
  // Buttons and touches first: whatever reacts to them this frame must see the same latch.
  if (VrRuntime* runtime = vrRuntime(app)) runtime->beginFrame();
  app.get<GazeInput>().beginFrame();
  for (GazePointer* pointer : scene.findComponents<GazePointer>())
    if (pointer->enabled()) pointer->step();
}

}  // namespace

void installVr(App& app) {
  if (app.find<VrInstalled>()) return;
  app.emplace<VrInstalled>();
  if (!vrRuntime(app)) setVrRuntime(app, std::make_unique<HeadlessVrRuntime>());
  // platformStep takes GazeInput without a null check, so it has to exist before the hook runs.
  app.state<GazeInput>();
  app.hooks.install(FrameSlot::VrInput, [&app](Scene& scene) { platformStep(app, scene); });
}

void registerVrTypes(Registry& registry) {
  registry.add<GazePointer>("GazePointer");
  registry.add<VrModeController>("VrModeController");
}

}  // namespace engine

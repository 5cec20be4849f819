/*
 * Shuts VR down when the scene starts and then sets portrait orientation; the shutdown is also
 * registered as an operation.
 */
#include "Scripts/Data/ExitVR.h"

#include "engine/core/App.h"
#include "engine/device/Device.h"
#include "engine/vr/VrRuntime.h"

namespace evacvr {

void ExitVR::start() {
  StopXR();
  if (engine::Device* d = engine::device(app())) d->setOrientation(engine::Orientation::Portrait);
}

// Subsystems stop before their loader is deinitialized. Without a runtime just the log lines are
// written.
void ExitVR::StopXR() {
  engine::VrRuntime* vr = engine::vrRuntime(app());
  app().log.info("Stopping XR...");
  if (vr) vr->stopSubsystems();
  app().log.info("XR stopped.");
  app().log.info("Deinitializing XR...");
  if (vr) vr->deinitializeLoader();
  app().log.info("XR deinitialized.");
}

void ExitVR::describe(engine::TypeBuilder<ExitVR>& b) {
  b.operation("StopXR", &ExitVR::StopXR);
}

}  // namespace evacvr

/*
 * Brings the app's runtime up, loader before subsystems, since the headless runtime ignores a
 * start while it is Off.
 */
#include "engine/vr/VrModeController.h"

#include "engine/core/App.h"
#include "engine/vr/VrRuntime.h"

namespace engine {

void VrModeController::start() {
  VrRuntime* runtime = vrRuntime(app());
  if (!runtime) {
    app().log.error("VrModeController: no VR runtime installed");
    return;
  }
  runtime->initializeLoader();
  runtime->startSubsystems();
}

}  // namespace engine

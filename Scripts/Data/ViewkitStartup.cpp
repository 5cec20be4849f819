/*
 * start() makes the one-time settings, and update() polls the runtime for buttons and new
 * parameters. Device and runtime are looked up at each use, and work that needs an absent one is
 * skipped.
 */
#include "Scripts/Data/ViewkitStartup.h"

#include "engine/core/App.h"
#include "engine/device/Device.h"
#include "engine/vr/VrRuntime.h"

namespace evacvr {

void ViewkitStartup::start() {
  if (engine::Device* d = engine::device(app())) {
    d->setOrientation(engine::Orientation::LandscapeLeft);
    d->setSleepTimeout(engine::SleepTimeout::NeverSleep);
    d->setBrightness(1.0f);
  }
  engine::VrRuntime* vr = engine::vrRuntime(app());
  if (vr && !vr->hasStoredViewerParameters()) vr->scanViewerParameters();
}

void ViewkitStartup::update() {
  engine::VrRuntime* vr = engine::vrRuntime(app());
  if (!vr) return;
  if (vr->gearButtonPressed()) vr->scanViewerParameters();
  if (vr->closeButtonPressed()) {
    if (engine::Device* d = engine::device(app())) d->quit();
  }
  // Polled per frame, so new parameters are loaded in whichever frame they turn up.
  if (vr->newViewerParametersAvailable()) vr->reloadViewerParameters();
  vr->refreshScreenParameters();
}

}  // namespace evacvr

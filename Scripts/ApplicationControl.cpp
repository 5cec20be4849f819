/*
 * Quit() passes the request to the device and does nothing without one.
 */
#include "Scripts/ApplicationControl.h"

#include "engine/device/Device.h"

namespace evacvr {

void ApplicationControl::Quit() {
  if (engine::Device* d = engine::device(app())) d->quit();
}

}  // namespace evacvr

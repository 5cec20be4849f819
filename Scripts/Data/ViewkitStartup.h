#pragma once
// Prepares the phone for the viewer when a VR scene starts (landscape, never sleeping, full
// brightness, a pairing scan on first use) and serves the viewer's gear and close buttons.

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace evacvr {

class ViewkitStartup : public engine::Component {
 public:
  void start() override;
  void update() override;

  static void describe(engine::TypeBuilder<ViewkitStartup>&) {}
};

}  // namespace evacvr

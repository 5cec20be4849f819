#pragma once
// Returns a scene to the flat phone screen: stops the VR runtime and turns the display to
// portrait when the scene starts.

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace evacvr {

class ExitVR : public engine::Component {
 public:
  void start() override;
  void StopXR();

  static void describe(engine::TypeBuilder<ExitVR>& b);
};

}  // namespace evacvr

#pragma once
// Enters stereo mode in the scenes that carry it: when first activated it initializes the
// runtime's loader and starts its subsystems.

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {

class VrModeController : public Component {
 public:
  void start() override;
  static void describe(TypeBuilder<VrModeController>&) {}
};

}  // namespace engine

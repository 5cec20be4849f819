#pragma once
// A flat picture (a flame, a puff of smoke) turned every frame to face the main camera about the
// vertical, so it never shows its edge; upright pictures stay upright.

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace evacvr {

class Billboard : public engine::Component {
 public:
  void update() override;

  // The turn about the vertical that points +z along (dx, dz) (not both zero).
  static glm::quat yawToward(float dx, float dz);

  static void describe(engine::TypeBuilder<Billboard>& b);
};

}  // namespace evacvr

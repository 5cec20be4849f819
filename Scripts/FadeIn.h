#pragma once
// A marker a scene may place on a fading object; it has no behaviour of its own.

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace evacvr {

class FadeIn : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<FadeIn>&) {}
};

}  // namespace evacvr

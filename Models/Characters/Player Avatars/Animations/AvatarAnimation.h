#pragma once
// A placeholder the avatar models carry; the walking animation is driven through their Animator.

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace evacvr {

class AvatarAnimation : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<AvatarAnimation>& b);
};

}  // namespace evacvr

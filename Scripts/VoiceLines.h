#pragma once
// A number a scene may put on a trigger volume to say which line it stands for. Nothing reads it:
// the trigger script knows the volumes by their names.

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace evacvr {

class VoiceLines : public engine::Component {
 public:
  int trigger_number = 0;

  static void describe(engine::TypeBuilder<VoiceLines>& b);
};

}  // namespace evacvr

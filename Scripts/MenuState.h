#pragma once
// Carries the record's lastMenu for the menu scene; the value itself lives in the participant
// record, so the component has no behaviour of its own.

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace evacvr {

class MenuState : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<MenuState>&) {}
};

}  // namespace evacvr

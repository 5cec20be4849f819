#pragma once
// A marker on the menu's controller object; it has no behaviour of its own.

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace evacvr {

class MenuController : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<MenuController>&) {}
};

}  // namespace evacvr

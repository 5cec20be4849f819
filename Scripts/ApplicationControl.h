#pragma once
// Lets a scene control end the application (the after-submission screen's quit button).

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace evacvr {

class ApplicationControl : public engine::Component {
 public:
  void Quit();

  static void describe(engine::TypeBuilder<ApplicationControl>& b) {
    b.operation("Quit", &ApplicationControl::Quit);
  }
};

}  // namespace evacvr

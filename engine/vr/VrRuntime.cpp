/*
 * Keeps an app's runtime in its VrRuntimeService; replacing it destroys the old one, so don't hold
 * pointers from vrRuntime().
 */
#include "engine/vr/VrRuntime.h"

#include "engine/core/App.h"

namespace engine {

VrRuntime* vrRuntime(App& app) {
  auto* service = app.find<VrRuntimeService>();
  return service ? service->runtime.get() : nullptr;
}

void setVrRuntime(App& app, std::unique_ptr<VrRuntime> runtime) {
  app.state<VrRuntimeService>().runtime = std::move(runtime);
}

}  // namespace engine

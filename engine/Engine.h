#pragma once
// One place that installs every platform layer of the engine into a context and registers their
// component types. Faces call these first; the windowed face then swaps in its own runtime,
// device and renderer.

#include "engine/core/App.h"

namespace engine {

// Headless services (physics, UI, audio clocks, VR runtime, device, HTTP), each layer once.
void installEngine(App& app);
void registerEngineTypes(Registry& registry);

}  // namespace engine

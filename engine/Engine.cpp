#include "engine/Engine.h"

#include "engine/io/AssetCatalogue.h"

namespace engine {

void installEngine(App& app) { app.state<AssetCatalogue>(); }

void registerEngineTypes(Registry&) {}

}  // namespace engine

#include "engine/Engine.h"

#include "engine/io/AssetCatalogue.h"
#include "engine/physics/Physics.h"

namespace engine {

void installEngine(App& app) {
  app.state<AssetCatalogue>();
  installPhysics(app);
}

void registerEngineTypes(Registry& r) { registerPhysicsTypes(r); }

}  // namespace engine

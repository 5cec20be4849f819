/*
 * Hands a registry the render components and gives an app its lighting settings and draw
 * statistics; a repeated install returns early, leaving the settings already there untouched.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/VisionEffect.h"

namespace engine {

void registerRenderTypes(Registry& registry) {
  registry.add<Camera>("Camera");
  registry.add<MeshRenderer>("MeshRenderer");
  registry.add<Light>("Light");
  registry.add<VisionEffect>("VisionEffect");
}

void installRender(App& app) {
  if (app.find<RenderSettings>()) return;
  app.emplace<RenderSettings>();
  app.state<RenderStats>();
}

}  // namespace engine

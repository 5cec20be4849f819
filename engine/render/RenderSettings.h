#pragma once
// Scene-wide lighting that belongs to no object, and what the last drawn frame cost.

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/App.h"

namespace engine {

struct RenderSettings {
  glm::vec3 ambientColor{0.25f, 0.25f, 0.28f};
};

struct RenderStats {
  int drawCalls = 0;
  std::int64_t triangles = 0;
  float lightsPerDraw = 0;  // lights shaded per lit mesh draw, on average
  float frameMs = 0;  // wall-clock duration of the last frame, filled by the face
};

// Registers "Camera", "MeshRenderer", "Light" and "VisionEffect".
void registerRenderTypes(Registry& registry);
// Emplaces RenderSettings and RenderStats (once).
void installRender(App& app);

}  // namespace engine

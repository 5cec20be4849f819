#pragma once
// Turns the scene's canvases (engine/ui) into renderer draw lists: every active, enabled canvas
// in sorting order (ties in scene order), its images and text labels in scene order, so later
// nodes lie on top. Screen-space canvases are laid out for the size of the view being drawn.

#include <glm/glm.hpp>

#include "engine/core/App.h"
#include "engine/gl/UiDrawList.h"

namespace engine::gl {

void collectCanvasItems(Scene& scene, glm::vec2 viewSize, UiDrawList& out);

// Adds collectCanvasItems to the context's UiSourceList (once).
void installCanvasUi(App& app);

}  // namespace engine::gl

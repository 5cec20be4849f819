#pragma once
// The chooser a viewer scan shows over the view: a panel listing the built-in viewer profiles.
// Layout is shared by drawing and clicking.

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/gl/UiDrawList.h"

namespace evacvr {

// The chooser's title in the participant's language (English before one is chosen).
std::string chooserTitle(engine::App& app);
// Window-pixel items (origin bottom-left) for a window of width x height.
std::vector<engine::gl::UiItem> chooserItems(int width, int height, const std::string& title);
// The profile row under a point in window pixels (origin top-left).
std::optional<std::size_t> chooserRowAt(int width, int height, glm::vec2 pixel);

}  // namespace evacvr

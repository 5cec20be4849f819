#pragma once
// The chooser a viewer scan shows over the view: a panel listing the built-in viewer profiles.
// Layout is shared by drawing and clicking.

#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/gl/UiDrawList.h"

namespace evacvr {

// Window-pixel items (origin bottom-left) for a window of width x height.
std::vector<engine::gl::UiItem> chooserItems(int width, int height);
// The profile row under a point in window pixels (origin top-left).
std::optional<std::size_t> chooserRowAt(int width, int height, glm::vec2 pixel);

}  // namespace evacvr

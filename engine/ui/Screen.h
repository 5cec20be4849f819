#pragma once
// The size of the flat view in pixels (app.state<Screen>()). The windowed face updates it when the
// window changes; headless runs keep the default.

namespace engine {

struct Screen {
  int width = 1280;
  int height = 720;
};

}  // namespace engine

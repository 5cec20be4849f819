#pragma once
// The windowed face: an SDL2 window with the OpenGL renderer, sound output and desktop input,
// running the frame loop at the display's refresh with real frame times.

#include "engine/core/App.h"

namespace evacvr {

struct WindowedOptions {
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool stats = false;
};

// Runs the App (set up, scene 0 loaded) until the window closes, Esc in a flat scene, or the
// device is asked to quit. Installs the desktop VR runtime, device, sound and renderer. Returns
// the process exit code (2 when no window or OpenGL context can be made).
int runWindowed(engine::App& app, const WindowedOptions& opt);

}  // namespace evacvr

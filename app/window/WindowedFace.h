#pragma once
// The windowed face: an SDL2 window with the OpenGL renderer, sound output and desktop input,
// running the frame loop at the display's refresh with real frame times.

#include <functional>
#include <string>

#include "engine/core/App.h"

namespace evacvr {

struct WindowedOptions {
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool stats = false;
};

// Sets the App up and loads scene 0; false and `error` when it cannot.
using AppSetUp = std::function<bool(std::string& error)>;

// Runs the App until the window closes, Esc in a flat scene, or the device is asked to quit.
// `setUp` runs on another thread while the window and its context are made (the App is not
// touched meanwhile). Installs the desktop VR runtime, device, sound and renderer. Returns the
// process exit code (2 when the set-up fails or no window or OpenGL context can be made).
int runWindowed(engine::App& app, const WindowedOptions& opt, const AppSetUp& setUp);

}  // namespace evacvr

#pragma once
// Pictures of the running application without a window: the current scene drawn offscreen (stereo
// when the VR runtime runs, else flat) and written as PNG.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/App.h"

namespace evacvr {

// False and `error` when no OpenGL context can be made, the size is unusable or the file cannot
// be written. Uses the current OpenGL context if there is one, else makes an offscreen one.
bool renderToPng(engine::App& app, int width, int height, const std::string& pngPath,
                 std::string& error);

// Draws the current scene offscreen and returns its RGBA pixels (rows top to bottom).
bool renderToPixels(engine::App& app, int width, int height, std::vector<std::uint8_t>& rgba,
                    std::string& error);

// Draws the current scene offscreen and waits until the GPU has finished it, reading nothing back.
bool renderFrame(engine::App& app, int width, int height, std::string& error);

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error);

}  // namespace evacvr

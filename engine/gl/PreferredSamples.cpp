/*
 * Picks the sample count from the API and the renderer's name, so a context must be current.
 */
#include "engine/gl/PreferredSamples.h"

#include <string>

#include "engine/gl/GlHeaders.h"

namespace engine::gl {

bool softwareGl() {
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // A null name matches none below and counts as a GPU.
  const std::string renderer = r ? r : "";
  for (const char* software : {"llvmpipe", "softpipe", "SwiftShader", "Software"})
    if (renderer.find(software) != std::string::npos) return true;
  return false;
}

int preferredSamples() {
  return contextIsDesktopGl() && !softwareGl() ? 4 : 1;
}

}  // namespace engine::gl

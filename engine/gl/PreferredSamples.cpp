#include "engine/gl/PreferredSamples.h"

#include <string>

#include "engine/gl/GlHeaders.h"

namespace engine::gl {

int preferredSamples() {
  if (!contextIsDesktopGl()) return 1;
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string renderer = r ? r : "";
  for (const char* software : {"llvmpipe", "softpipe", "SwiftShader", "Software"})
    if (renderer.find(software) != std::string::npos) return 1;
  return 4;
}

}  // namespace engine::gl

#pragma once
// The vision-disorder pass: takes one eye's finished colour picture and draws what an eye with
// the disorder sees of it, centred on that eye's optical centre (the picture's centre), into a
// picture of its own that the lens pass then reads. Shaders stay within OpenGL ES 3.0.
// Every call needs the context that was current at init(); release() must run while it still is.

#include <array>
#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "engine/render/VisionEffect.h"

namespace engine::gl {

class VisionPass {
 public:
  VisionPass() = default;
  VisionPass(const VisionPass&) = delete;
  VisionPass& operator=(const VisionPass&) = delete;

  bool init(std::string& error);
  void release();

  // Draws eye `eye` of `frame` from `source` (an RGBA texture; `sourceRect` the eye's part of it
  // as uv offset and size) for an eye picture of width x height with a vertical field of view
  // of `fieldOfView` degrees. Returns the texture to show; `source` itself when the pass cannot
  // draw. Leaves the framebuffer binding, viewport and program to the caller.
  unsigned apply(EyeSide eye, const EyeVision& vision, unsigned source, glm::vec4 sourceRect,
                 int width, int height, float fieldOfView);

 private:
  struct Target {
    unsigned fbo = 0, texture = 0;
    int width = 0, height = 0;
  };
  bool ensure(Target& t, int width, int height);
  void uploadField(const EyeVision& vision, EyeSide eye);
  void setUniforms(const EyeVision& vision, glm::vec4 sourceRect, int width, int height,
                   float fieldOfView);
  int at(const char* name) const;

  unsigned program_ = 0, vao_ = 0, mipSampler_ = 0;
  std::array<unsigned, 2> field_{};
  std::array<std::optional<std::array<float, kFieldPoints>>, 2> lastField_;
  std::array<Target, 2> targets_{};
};

}  // namespace engine::gl

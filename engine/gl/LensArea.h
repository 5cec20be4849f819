#pragma once
// Where in an eye's viewport the lens bend reads inside the eye's picture. Elsewhere the lens
// pass only writes black over black, yet a software GL shades every pixel it covers: drawn over
// this area alone, the pass shades about half the pixels at the usual coefficients.

#include <glm/glm.hpp>
#include <vector>

namespace engine::gl {

// Triangles (three points each, in 0..1 of the viewport) covering every point q whose bent
// place q * (1 + k.x r^2 + k.y r^4) lies inside the picture, for the bend of the lens pass
// (r = 1 at the viewport's horizontal edge; `aspect` is width / height). The whole viewport
// when a coefficient is negative (the bend may then fold over).
std::vector<glm::vec2> lensArea(glm::vec2 k, float aspect);

// The lens area kept for the last lens and eye shape asked for: the lens pass draws it every
// frame, but it changes only with the viewer or the window.
class LensAreaCache {
 public:
  // True when the area was made again (its users then refresh what they made from it).
  bool update(glm::vec2 k, float aspect);
  const std::vector<glm::vec2>& triangles() const { return triangles_; }

 private:
  glm::vec3 key_{-1};
  std::vector<glm::vec2> triangles_;
};

}  // namespace engine::gl

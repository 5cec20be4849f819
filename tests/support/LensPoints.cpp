/*
 * Bends viewport points by a lens polynomial and tests points against a triangle list, with no
 * state kept between calls.
 */
#include "tests/support/LensPoints.h"

namespace evacvr::test {

glm::vec2 lensBent(glm::vec2 uv, glm::vec2 k, float aspect) {
  // Dividing y by the aspect puts both axes in half widths, so r2 is 1 at the middle of the left
  // and right edges.
  const glm::vec2 q = (uv * 2.0f - 1.0f) * glm::vec2(1, 1 / aspect);
  const float r2 = glm::dot(q, q);
  return q * (1 + k.x * r2 + k.y * r2 * r2) * glm::vec2(1, aspect) * 0.5f + 0.5f;
}

bool inTriangles(const std::vector<glm::vec2>& triangles, glm::vec2 p, float edge) {
  // Twice the signed area of abc, which is c's distance from line ab times the length of ab.
  auto side = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  };
  auto in = [edge](float d0, float d1, float d2) {
    if (edge < 0) return d0 > 0 && d1 > 0 && d2 > 0;
    return d0 >= -edge && d1 >= -edge && d2 >= -edge;
  };
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const float d0 = side(triangles[i], triangles[i + 1], p);
    const float d1 = side(triangles[i + 1], triangles[i + 2], p);
    const float d2 = side(triangles[i + 2], triangles[i], p);
    // The negated values accept triangles wound the other way.
    if (in(d0, d1, d2) || in(-d0, -d1, -d2)) return true;
  }
  return false;
}

}  // namespace evacvr::test

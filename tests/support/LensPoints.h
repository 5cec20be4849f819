#pragma once
// Points of a lens pass's viewport, for the tests of what it draws.

#include <glm/glm.hpp>
#include <vector>

namespace evacvr::test {

// Where the lens pass reads the eye's picture for a point of the viewport (as its shaders do):
// r = 1 at the viewport's horizontal edge, `aspect` its width / height.
glm::vec2 lensBent(glm::vec2 uv, glm::vec2 k, float aspect);

// Whether `p` lies in one of the triangles (three points each): strictly inside when `edge` is
// negative, else also within `edge` of their edges (where a neighbour may be the one drawing it).
bool inTriangles(const std::vector<glm::vec2>& triangles, glm::vec2 p, float edge);

}  // namespace evacvr::test

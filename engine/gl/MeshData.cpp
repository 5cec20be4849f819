/*
 * Builds the built-in meshes as interleaved vertices and triangle indices. makeMesh picks a
 * builder by kind; flat shapes are put together from face(), while the cylinder adds two disc()
 * caps to its side. Outer triangles run counter-clockwise as seen in the renderer's left-handed
 * view, which its back-face culling depends on.
 */
#include "engine/gl/MeshData.h"

#include <cmath>
#include <glm/glm.hpp>
#include <map>

namespace engine::gl {

namespace {

constexpr float kPi = 3.14159265f;

// The order position, normal, uv must match the attribute offsets the renderer sets for its
// 8-float stride.
void vertex(MeshData& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
  m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
}

// A rectangle spanned by two edge vectors around a centre, facing `n`.
void face(MeshData& m, glm::vec3 centre, glm::vec3 u, glm::vec3 v, glm::vec3 n) {
  // Taken before the corners are added, so the indices refer to this face's own four vertices.
  const auto base = static_cast<std::uint32_t>(m.vertexCount());
  vertex(m, centre - u - v, n, {0, 0});
  vertex(m, centre + u - v, n, {1, 0});
  vertex(m, centre + u + v, n, {1, 1});
  vertex(m, centre - u + v, n, {0, 1});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// The edge vectors are half edges, chosen so that the cross product u x v points against the
// normal; swapping them would turn a face inside out. Each face has its own vertices, because
// corners shared between faces would need three normals.
MeshData cube() {
  MeshData m;
  const glm::vec3 x{0.5f, 0, 0}, y{0, 0.5f, 0}, z{0, 0, 0.5f};
  face(m, -z, x, y, {0, 0, -1});
  face(m, z, -x, y, {0, 0, 1});
  face(m, x, z, y, {1, 0, 0});
  face(m, -x, -z, y, {-1, 0, 0});
  face(m, y, x, z, {0, 1, 0});
  face(m, -y, x, -z, {0, -1, 0});
  return m;
}

MeshData plane() {
  MeshData m;
  // Half edges of 5 give the 10 x 10 size.
  face(m, {0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0});
  return m;
}

MeshData quad() {
  MeshData m;
  face(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
  return m;
}

MeshData sphere() {
  MeshData m;
  const int rings = 16, segments = 24;
  // Rings run from the bottom pole (y = -0.5) to the top. Both loops include their end, giving 17
  // * 25 = 425 vertices: the seam column is doubled because it needs u = 0 and u = 1 at the same
  // place.
  for (int r = 0; r <= rings; ++r) {
    const float theta = kPi * static_cast<float>(r) / rings;
    for (int s = 0; s <= segments; ++s) {
      const float phi = 2 * kPi * static_cast<float>(s) / segments;
      glm::vec3 n{std::sin(theta) * std::sin(phi), -std::cos(theta),
                  std::sin(theta) * std::cos(phi)};
      vertex(m, n * 0.5f, n, {static_cast<float>(s) / segments, static_cast<float>(r) / rings});
    }
  }
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      // a lies on this ring and b directly above it: r = 1, s = 0 gives a = 25 and b = 50.
      const auto a = static_cast<std::uint32_t>(r * (segments + 1) + s);
      const auto b = a + segments + 1;
      // The triangles that would collapse onto a pole are left out.
      if (r > 0) m.indices.insert(m.indices.end(), {a, b, a + 1});
      if (r < rings - 1) m.indices.insert(m.indices.end(), {a + 1, b, b + 1});
    }
  }
  return m;
}

// Appends a cap with its own rim vertices, since the side's vertices at the same places carry
// outward normals. The centre comes first, then segments + 1 rim points.
void disc(MeshData& m, float y, float ny, int segments) {
  const auto centre = static_cast<std::uint32_t>(m.vertexCount());
  vertex(m, {0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
  for (int s = 0; s <= segments; ++s) {
    const float phi = 2 * kPi * static_cast<float>(s) / segments;
    const float sx = std::sin(phi), cz = std::cos(phi);
    vertex(m, {0.5f * sx, y, 0.5f * cz}, {0, ny, 0}, {0.5f + 0.5f * sx, 0.5f + 0.5f * cz});
  }
  for (int s = 0; s < segments; ++s) {
    const auto a = centre + 1 + static_cast<std::uint32_t>(s);
    // Facing down reverses the turn seen from outside.
    if (ny > 0)
      m.indices.insert(m.indices.end(), {centre, a + 1, a});
    else
      m.indices.insert(m.indices.end(), {centre, a, a + 1});
  }
}

MeshData cylinder() {
  MeshData m;
  const int segments = 24;
  for (int s = 0; s <= segments; ++s) {
    const float phi = 2 * kPi * static_cast<float>(s) / segments;
    glm::vec3 n{std::sin(phi), 0, std::cos(phi)};
    const float u = static_cast<float>(s) / segments;
    vertex(m, {0.5f * n.x, -1, 0.5f * n.z}, n, {u, 0});
    vertex(m, {0.5f * n.x, 1, 0.5f * n.z}, n, {u, 1});
  }
  for (int s = 0; s < segments; ++s) {
    const auto a = static_cast<std::uint32_t>(2 * s);
    // Side vertices come in bottom/top pairs, so a and a + 1 are one edge and a + 2 and a + 3 the
    // next.
    m.indices.insert(m.indices.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
  }
  disc(m, 1, 1, segments);
  disc(m, -1, -1, segments);
  return m;
}

}  // namespace

std::optional<MeshKind> meshKindNamed(const std::string& name) {
  static const std::map<std::string, MeshKind> kNames = {{"Cube", MeshKind::Cube},
                                                         {"Plane", MeshKind::Plane},
                                                         {"Quad", MeshKind::Quad},
                                                         {"Sphere", MeshKind::Sphere},
                                                         {"Cylinder", MeshKind::Cylinder}};
  auto it = kNames.find(name);
  // The names are case-sensitive: "cube" is not found.
  if (it == kNames.end()) return std::nullopt;
  return it->second;
}

MeshData makeMesh(MeshKind kind) {
  switch (kind) {
    case MeshKind::Cube:
      return cube();
    case MeshKind::Plane:
      return plane();
    case MeshKind::Quad:
      return quad();
    case MeshKind::Sphere:
      return sphere();
    case MeshKind::Cylinder:
      return cylinder();
  }
  // Reached only by a value outside the enum; the mesh is then empty.
  return {};
}

}  // namespace engine::gl

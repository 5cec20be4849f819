#pragma once
// The built-in meshes as vertex data: interleaved position (3), normal (3), uv (2), indexed
// triangles. Sizes follow the usual conventions: unit cube, 10 x 10 plane facing up, unit quad in
// the xy plane, sphere of radius 0.5, cylinder of radius 0.5 and height 2.

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine::gl {

enum class MeshKind { Cube, Plane, Quad, Sphere, Cylinder };
constexpr int kMeshKindCount = 5;

struct MeshData {
  std::vector<float> vertices;  // 8 floats per vertex
  std::vector<std::uint32_t> indices;
  std::size_t vertexCount() const { return vertices.size() / 8; }
  std::size_t triangleCount() const { return indices.size() / 3; }
};

// One drawn instance as the mesh program's per-instance attributes take it: where it is placed
// and its material. With the material here rather than in uniforms, draws of different materials
// share one shading state, and software GL keeps a copy of that state for every draw it has not
// yet shaded whenever it changed.
struct Instance {
  glm::mat4 model{1};
  glm::vec4 color{1};
  float emission = 0;
  float lit = 1;  // 1 lit by the scene's lights and ambient, 0 its colour as is
};

std::optional<MeshKind> meshKindNamed(const std::string& name);
MeshData makeMesh(MeshKind kind);

}  // namespace engine::gl

#pragma once
// The built-in meshes as vertex data: interleaved position (3), normal (3), uv (2), indexed
// triangles. Sizes follow the usual conventions: unit cube, 10 x 10 plane facing up, unit quad in
// the xy plane, sphere of radius 0.5, cylinder of radius 0.5 and height 2.

#include <cstdint>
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

std::optional<MeshKind> meshKindNamed(const std::string& name);
MeshData makeMesh(MeshKind kind);

}  // namespace engine::gl

#pragma once
// World-space collision shapes and the tests between them. Touching counts as overlapping.

#include <array>
#include <glm/glm.hpp>
#include <optional>
#include <variant>

namespace engine {

// Oriented box: unit axes (right, up, forward of the box) and non-negative half extents.
struct WorldBox {
  glm::vec3 center{0.0f};
  std::array<glm::vec3, 3> axes{glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
  glm::vec3 halfExtents{0.5f};
};

struct WorldSphere {
  glm::vec3 center{0.0f};
  float radius = 0.5f;
};

using WorldShape = std::variant<WorldBox, WorldSphere>;

bool overlaps(const WorldBox& a, const WorldBox& b);
bool overlaps(const WorldSphere& a, const WorldSphere& b);
bool overlaps(const WorldSphere& s, const WorldBox& b);
bool overlaps(const WorldShape& a, const WorldShape& b);

struct RayHit {
  float distance;
  glm::vec3 normal;
};

// `direction` must be unit length. A ray whose origin lies inside the shape (or on its surface)
// does not hit it: casts from a head standing in a trigger still see what lies beyond.
std::optional<RayHit> intersectRay(const WorldBox& b, glm::vec3 origin, glm::vec3 direction);
std::optional<RayHit> intersectRay(const WorldSphere& s, glm::vec3 origin, glm::vec3 direction);
std::optional<RayHit> intersectRay(const WorldShape& shape, glm::vec3 origin, glm::vec3 direction);

}  // namespace engine

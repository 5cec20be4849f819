#pragma once
// Ray casts against the colliders of a scene.
// NOTE: the nearest hit within maxDistance wins (ties: the earlier collider in scene order); a
// collider that contains the ray's origin is not reported (the ray passes out through it); a zero
// or non-finite direction hits nothing. A cast sees every change made
// before it (it reads the scene's ColliderTable; the same ray cast again over an unchanged table
// gets the same answer without a second search).

#include <glm/glm.hpp>
#include <optional>

namespace engine {

class Scene;
class Node;
class Collider;

constexpr int kIgnoreRaycastLayer = 2;
constexpr unsigned kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

// `node` is the collider's own node (a child's collider reports the child); `normal` is unit
// length; `distance` is measured along the normalised direction.
struct RaycastHit {
  Node* node;
  Collider* collider;
  glm::vec3 point;
  glm::vec3 normal;
  float distance;
};

// Candidates: colliders that are enabled, on nodes active in hierarchy, whose layer bit is in
// layerMask; trigger colliders only while PhysicsSettings::queriesHitTriggers holds.
std::optional<RaycastHit> raycast(Scene& scene, glm::vec3 origin, glm::vec3 direction,
                                  float maxDistance, unsigned layerMask = kDefaultRaycastLayers);

}  // namespace engine

/*
 * Answers ray casts by a linear search over the scene's ColliderTable. raycast() checks and
 * normalises its input, syncs the table, and returns the kept answer if both the query and the
 * table version match the last cast; otherwise nearest() searches and the result is kept. A kept
 * answer holds raw node and collider pointers, so it may be used only after the version check.
 */
#include "engine/physics/Raycast.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/physics/ColliderTable.h"
#include "engine/physics/PhysicsSettings.h"

namespace engine {

namespace {

bool finite(glm::vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Compares bits, not values: 0.0 and -0.0 count as different, which costs a fresh search at worst.
bool same(float a, float b) {
  std::uint32_t x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

bool same(glm::vec3 a, glm::vec3 b) {
  return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z);
}

struct Query {
  glm::vec3 origin;
  glm::vec3 direction;  // unit length
  float maxDistance;
  unsigned layerMask;
  bool hitTriggers;

  bool operator==(const Query& o) const {
    return same(origin, o.origin) && same(direction, o.direction) &&
           same(maxDistance, o.maxDistance) && layerMask == o.layerMask &&
           hitTriggers == o.hitTriggers;
  }
};

// The last cast of a scene and its answer: the gaze pointer and the gaze ray cast the same ray
// in most frames, and the answer holds while the table is unchanged.
struct LastCast final : SceneExtension {
  explicit LastCast(Scene&) {}
  bool known = false;
  std::uint64_t tableVersion = 0;
  Query query{};
  std::optional<RaycastHit> answer;
};

std::optional<RaycastHit> nearest(const ColliderTable& table, const Query& q) {
  std::optional<RaycastHit> best;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const ColliderTable::Entry& e = table.entry(i);
    // layerBit is 0 for a collider that does not participate, so the mask test drops those too.
    if ((e.layerBit & q.layerMask) == 0 || (e.trigger && !q.hitTriggers)) continue;
    // Bounding sphere first: most colliders are nowhere near the ray.
    const glm::vec3 toCenter = e.boundCenter - q.origin;
    // Distance along the ray to the point nearest the sphere's centre. For toCenter (3, 4, 0) and
    // direction (1, 0, 0), along is 3 and the squared miss distance 25 - 9 = 16, so a radius of 3
    // is skipped (16 > 9).
    const float along = glm::dot(toCenter, q.direction);
    const float r2 = e.boundRadius * e.boundRadius;
    if (glm::dot(toCenter, toCenter) - along * along > r2) continue;
    // The centre is behind an origin that lies outside the sphere, so nothing ahead can be hit.
    if (along < 0 && glm::dot(toCenter, toCenter) > r2) continue;
    const auto hit = intersectRay(table.shape(i), q.origin, q.direction);
    if (!hit || hit->distance > q.maxDistance) continue;
    if (best && hit->distance >= best->distance) continue;
    best = RaycastHit{&table.node(i), &table.collider(i), q.origin + hit->distance * q.direction,
                      hit->normal, hit->distance};
  }
  return best;
}

}  // namespace

std::optional<RaycastHit> raycast(Scene& scene, glm::vec3 origin, glm::vec3 direction,
                                  float maxDistance, unsigned layerMask) {
  const float length = glm::length(direction);
  // The negated comparison also refuses a NaN maxDistance; infinity passes.
  if (!finite(origin) || !std::isfinite(length) || length < 1e-6f || !(maxDistance >= 0))
    return std::nullopt;
  const PhysicsSettings* settings = scene.app().find<PhysicsSettings>();
  const Query q{origin, direction / length, maxDistance, layerMask,
                !settings || settings->queriesHitTriggers};

  const ColliderTable& table = ColliderTable::synced(scene);
  LastCast& last = scene.extension<LastCast>();
  if (last.known && last.tableVersion == table.version() && last.query == q) return last.answer;
  last.answer = nearest(table, q);
  last.known = true;
  last.tableVersion = table.version();
  last.query = q;
  return last.answer;
}

}  // namespace engine

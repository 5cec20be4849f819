/*
 * Overlap tests and ray intersections for world boxes and spheres. Box pairs are tested for a
 * separating axis, sphere pairs by squared distance, and a sphere against a box through the box's
 * closest point. The WorldShape overloads pick the exact test from the types held. Box axes must
 * be unit length and perpendicular for the projections to be true distances.
 */
#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr float kParallel = 1e-6f;

// Radius of a box's projection onto a unit axis.
float projectedRadius(const WorldBox& b, glm::vec3 axis) {
  float r = 0;
  for (int i = 0; i < 3; ++i)
    r += b.halfExtents[i] * std::abs(glm::dot(b.axes[i], axis));
  return r;
}

// The strict comparison makes touching boxes overlap: half extents of 0.5 with centres 1 apart
// along x give 1 > 1, which is false.
bool separatedOn(const WorldBox& a, const WorldBox& b, glm::vec3 axis) {
  const float len2 = glm::dot(axis, axis);
  if (len2 < kParallel) return false;  // parallel edges: the face axes already cover this case
  axis /= std::sqrt(len2);
  const float distance = std::abs(glm::dot(b.center - a.center, axis));
  return distance > projectedRadius(a, axis) + projectedRadius(b, axis);
}

// Clamps the offset along each box axis; a point inside the box comes back as itself, up to
// rounding.
glm::vec3 closestPointInBox(const WorldBox& b, glm::vec3 p) {
  const glm::vec3 d = p - b.center;
  glm::vec3 q = b.center;
  for (int i = 0; i < 3; ++i) {
    const float t = std::clamp(glm::dot(d, b.axes[i]), -b.halfExtents[i], b.halfExtents[i]);
    q += t * b.axes[i];
  }
  return q;
}

}  // namespace

bool overlaps(const WorldBox& a, const WorldBox& b) {
  for (int i = 0; i < 3; ++i)
    if (separatedOn(a, b, a.axes[i]) || separatedOn(a, b, b.axes[i])) return false;
  // Boxes that pass edge to edge can be separated only along a cross product of their edges, which
  // the six face axes miss.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (separatedOn(a, b, glm::cross(a.axes[i], b.axes[j]))) return false;
  return true;
}

bool overlaps(const WorldSphere& a, const WorldSphere& b) {
  const glm::vec3 d = b.center - a.center;
  const float r = a.radius + b.radius;
  return glm::dot(d, d) <= r * r;
}

bool overlaps(const WorldSphere& s, const WorldBox& b) {
  const glm::vec3 d = s.center - closestPointInBox(b, s.center);
  return glm::dot(d, d) <= s.radius * s.radius;
}

bool overlaps(const WorldShape& a, const WorldShape& b) {
  return std::visit(
      [](const auto& x, const auto& y) -> bool {
        using X = std::decay_t<decltype(x)>;
        using Y = std::decay_t<decltype(y)>;
        // Without the swap, a box and a sphere would convert back to WorldShape and this overload
        // would call itself without end.
        if constexpr (std::is_same_v<X, WorldBox> && std::is_same_v<Y, WorldSphere>)
          return overlaps(y, x);
        else
          return overlaps(x, y);
      },
      a, b);
}

std::optional<RayHit> intersectRay(const WorldBox& b, glm::vec3 origin, glm::vec3 direction) {
  // Slab test in the box's own frame.
  const glm::vec3 rel = origin - b.center;
  float tNear = -std::numeric_limits<float>::infinity();
  float tFar = std::numeric_limits<float>::infinity();
  glm::vec3 nearNormal(0.0f);
  for (int i = 0; i < 3; ++i) {
    const float o = glm::dot(rel, b.axes[i]);
    const float d = glm::dot(direction, b.axes[i]);
    const float h = b.halfExtents[i];
    // The ray runs parallel to these two faces: it misses if it starts outside them, and otherwise
    // they set no limit.
    if (std::abs(d) < kParallel) {
      if (o < -h || o > h) return std::nullopt;
      continue;
    }
    // With o = -3, d = 1 and h = 0.5 the ray enters at 2.5 and leaves at 3.5; a negative d gives
    // them in reverse order.
    float t1 = (-h - o) / d;
    float t2 = (h - o) / d;
    // Entering through the face whose outward normal opposes the ray.
    glm::vec3 n = d > 0 ? -b.axes[i] : b.axes[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tNear) {
      tNear = t1;
      nearNormal = n;
    }
    tFar = std::min(tFar, t2);
    // The ray leaves one slab before it enters another, so it is never inside all three.
    if (tNear > tFar) return std::nullopt;
  }
  // Behind the origin, or around it: a ray from inside a shape never reports that shape.
  if (tNear <= 0) return std::nullopt;
  return RayHit{tNear, nearNormal};
}

std::optional<RayHit> intersectRay(const WorldSphere& s, glm::vec3 origin, glm::vec3 direction) {
  const glm::vec3 m = origin - s.center;
  const float c = glm::dot(m, m) - s.radius * s.radius;
  if (c <= 0) return std::nullopt;  // the origin is inside (or on) the sphere
  const float b = glm::dot(m, direction);
  if (b > 0) return std::nullopt;  // outside and pointing away
  // Quarter discriminant of t*t + 2*b*t + c = 0, whose smaller root is the entry. For m = (-3, 0,
  // 0), radius 1 and direction +x: c = 8, b = -3, disc = 1, t = 2.
  const float disc = b * b - c;
  if (disc < 0) return std::nullopt;
  const float t = std::max(0.0f, -b - std::sqrt(disc));
  const glm::vec3 p = origin + t * direction;
  const glm::vec3 n = p - s.center;
  const float len = glm::length(n);
  // With a zero radius the hit point can be the centre itself, which gives no normal.
  return RayHit{t, len > 0 ? n / len : -direction};
}

std::optional<RayHit> intersectRay(const WorldShape& shape, glm::vec3 origin, glm::vec3 direction) {
  return std::visit([&](const auto& s) { return intersectRay(s, origin, direction); }, shape);
}

}  // namespace engine

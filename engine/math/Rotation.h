#pragma once
// Rotation helpers over GLM in the world convention: left-handed, y up, z forward, x right.
// Positive yaw turns right: yaw ψ turns (0,0,1) into (sin ψ, 0, cos ψ); positive pitch (Euler x)
// looks down. Euler angles are degrees in [0, 360), applied Z first, then X, then Y.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::math {

constexpr float kRad2Deg = 57.29578f;
constexpr float kDeg2Rad = 0.017453292f;

float clamp01(float v);
// Wraps degrees into [0, 360).
float wrapDegrees(float deg);

glm::quat fromEuler(glm::vec3 degrees);
glm::vec3 toEuler(glm::quat q);
glm::quat angleAxis(float degrees, glm::vec3 axis);

// Rotation that maps +z to `forward` with `up` as near to +y as it can be. Identity for a zero
// forward; a forward parallel to up picks another up.
glm::quat lookRotation(glm::vec3 forward, glm::vec3 up = {0, 1, 0});
// Spherical interpolation; t is clamped to [0, 1] and the shorter arc is taken.
glm::quat slerp(glm::quat a, glm::quat b, float t);
// Heading in degrees [0, 360) of a direction projected on the ground plane.
float yawOf(glm::vec3 direction);
// Head orientation from yaw (right positive) and pitch (up positive), degrees.
glm::quat fromYawPitch(float yawDegrees, float pitchUpDegrees);

}  // namespace engine::math

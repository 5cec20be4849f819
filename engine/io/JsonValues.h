#pragma once
// Strict readers of the small value shapes scene files use. Each returns false on a wrong shape
// and leaves the output untouched.

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace engine::values {

bool readVec3(const nlohmann::json& j, glm::vec3& out);
// [r, g, b] (alpha 1) or [r, g, b, a], components 0..1; or "#RRGGBB" / "#RRGGBBAA".
bool readColor(const nlohmann::json& j, glm::vec4& out);
bool readInt(const nlohmann::json& j, int& out);
bool readFloat(const nlohmann::json& j, float& out);

}  // namespace engine::values

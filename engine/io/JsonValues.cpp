/*
 * Converts single JSON values into numbers, vectors and colours, answering false for a wrong type,
 * count or range instead of coercing. readVec3 and the list form of readColor pass each component
 * to readFloat, so its range test covers them too, while hex texts take their own path. The caller
 * words the error message.
 */
#include "engine/io/JsonValues.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace engine::values {

bool readVec3(const nlohmann::json& j, glm::vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  return readFloat(j[0], out.x) && readFloat(j[1], out.y) && readFloat(j[2], out.z);
}

namespace {
bool readHexColor(const std::string& s, glm::vec4& out) {
  // The length test keeps both loops in bounds: 7 characters give k 0..2 and leave alpha at its
  // preset 1, 9 give k 0..3. "#FF8000" yields 255, 128 and 0, so (1, 0.502, 0, 1).
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  float c[4] = {0, 0, 0, 1};
  for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
    int v = 0;
    for (std::size_t d = i; d < i + 2; ++d) {
      const char ch = s[d];
      int x = (ch >= '0' && ch <= '9')   ? ch - '0'
              : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
              : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                         : -1;
      if (x < 0) return false;
      v = v * 16 + x;
    }
    c[k] = static_cast<float>(v) / 255.0f;
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}
}  // namespace

bool readColor(const nlohmann::json& j, glm::vec4& out) {
  if (j.is_string()) return readHexColor(j.get<std::string>(), out);
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
  out.a = 1.0f;
  return readFloat(j[0], out.r) && readFloat(j[1], out.g) && readFloat(j[2], out.b) &&
         (j.size() == 3 || readFloat(j[3], out.a));
}

bool readInt(const nlohmann::json& j, int& out) {
  // Read as a signed number, a value above the signed range would wrap to a negative one.
  if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::numeric_limits<int>::max())
    return false;
  if (j.is_number_integer()) {
    const auto v = j.get<long long>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
  }
  // A whole number written with a fraction or exponent arrives as a float: 3.0 and 1e3 are taken,
  // 3.5 is refused.
  if (j.is_number_float()) {
    const double d = j.get<double>();
    if (std::floor(d) != d || std::abs(d) > 2147483647.0) return false;
    out = static_cast<int>(d);
    return true;
  }
  return false;
}

// A number beyond the float range would become infinity.
bool readFloat(const nlohmann::json& j, float& out) {
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  // Negated so that NaN, which fails the comparison, is refused too.
  if (!(std::abs(d) <= std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(d);
  return true;
}

}  // namespace engine::values

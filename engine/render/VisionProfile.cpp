/*
 * Places the visual field's points, looks profiles up by disorder and converts acuity to blur.
 */
#include "engine/render/VisionProfile.h"

#include <algorithm>
#include <cmath>

namespace engine {

glm::vec2 fieldPoint(EyeSide eye, int index) {
  int row = 0;
  while (row < 7 && index >= kFieldRowLengths[static_cast<std::size_t>(row)])
    index -= kFieldRowLengths[static_cast<std::size_t>(row++)];
  const int n = kFieldRowLengths[static_cast<std::size_t>(row)];
  // Rows of up to 8 are centred; a row of 9 adds the nasal point.
  float x0 = -3.0f * static_cast<float>(std::min(n, 8) - 1);
  // Index 20 leaves 2 in row 3: x is -27 + 12 = -15 for the right eye, -9 for the left, and y is
  // 3.
  if (n == 9 && eye == EyeSide::Right) x0 -= 6;
  return {x0 + 6.0f * static_cast<float>(index), 21.0f - 6.0f * static_cast<float>(row)};
}

const VisionProfile* VisionProfiles::find(const std::string& disorder) const {
  auto it = byDisorder.find(disorder);
  return it == byDisorder.end() ? nullptr : &it->second;
}

std::string VisionProfiles::nameFor(const std::string& disorder) const {
  const VisionProfile* p = find(disorder);
  return p ? p->name : std::string();
}

float blurSigmaDegrees(float logMar) {
  const float marArcmin = std::pow(10.0f, std::max(logMar, 0.0f));
  // A logMAR of 1 is 10 arcminutes, giving 9 * 5 / 2 / 60 = 0.375 degrees; 0 or less gives no
  // blur.
  return (marArcmin - 1.0f) * 5.0f / 2.0f / 60.0f;
}

}  // namespace engine

#include "engine/core/Random.h"

#include <chrono>

namespace engine {

int Random::range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  std::uniform_int_distribution<int> dist(min, maxExclusive - 1);
  return dist(gen_);
}

float Random::range(float min, float max) {
  // One raw draw scaled onto the closed interval, so both ends are reachable.
  const double unit = static_cast<double>(gen_() - std::mt19937::min()) /
                      static_cast<double>(std::mt19937::max() - std::mt19937::min());
  return static_cast<float>(min + (static_cast<double>(max) - min) * unit);
}

std::uint32_t seedFromClock() {
  return static_cast<std::uint32_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

}  // namespace engine

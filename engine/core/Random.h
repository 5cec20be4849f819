#pragma once
// The one shared random generator of a context. Draw order is behaviour (tests replay seeds), so
// every random choice in the system goes through here.

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(std::uint32_t seed = 5489u) : gen_(seed) {}
  void seed(std::uint32_t s) { gen_.seed(s); }

  // Whole number in [min, maxExclusive); min when maxExclusive <= min.
  int range(int min, int maxExclusive);
  // Float in [min, max], both ends included.
  float range(float min, float max);
  std::mt19937& generator() { return gen_; }

 private:
  std::mt19937 gen_;
};

std::uint32_t seedFromClock();

}  // namespace engine

#pragma once
#include <cstdint>

namespace engine {

// Game time of a context. Never reset by scene loads.
struct Time {
  float deltaTime = 0;      // duration of the last frame, seconds
  double time = 0;          // seconds since the application started
  std::uint64_t frame = 0;  // frames begun so far
  double fixedTime = 0;     // time reached by physics steps
  static constexpr float kFixedStep = 0.02f;
};

}  // namespace engine

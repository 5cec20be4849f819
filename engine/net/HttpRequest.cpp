/*
 * Accepts a finite, non-negative time-out only while the request has not started.
 */
#include "engine/net/HttpRequest.h"

#include <cmath>

namespace engine {

bool HttpRequest::setTimeout(double seconds) {
  if (started_ || !std::isfinite(seconds) || seconds < 0) return false;
  timeout_ = seconds;
  return true;
}

}  // namespace engine

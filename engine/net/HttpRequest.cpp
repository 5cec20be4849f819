/*
 * Both setters check their input and refuse it once started_ is set, leaving the request
 * unchanged.
 */
#include "engine/net/HttpRequest.h"

#include <cmath>

namespace engine {

bool HttpRequest::setTimeout(double seconds) {
  if (started_ || !std::isfinite(seconds) || seconds < 0) return false;
  timeout_ = seconds;
  return true;
}

bool HttpRequest::addHeader(const std::string& name, const std::string& value) {
  // The explicit lengths keep the NUL in the search sets; a plain literal would end before it.
  if (started_ || name.empty() ||
      name.find_first_of(std::string(":\r\n\0", 4)) != std::string::npos ||
      value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
    return false;
  headers_.push_back(name + ": " + value);
  return true;
}

}  // namespace engine

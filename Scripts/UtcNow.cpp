/*
 * Formats the system clock as UTC text, cut to whole seconds, through gmtime_r.
 */
#include "Scripts/UtcNow.h"

#include <ctime>

namespace evacvr {

std::string utcNow() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

}  // namespace evacvr

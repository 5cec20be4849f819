#pragma once
// Wall-clock time for what a researcher reads (when a visit began, when a post was kept).

#include <string>

namespace evacvr {

// UTC to the second, 2026-01-01T10:20:30Z.
std::string utcNow();

}  // namespace evacvr

#pragma once
// The study's vision settings from a web page's address: "?vision-grade=severe" or
// "?vision-profile=NAME" (a profile under the bundled vision folder, by file name). The web build
// hands it the page's query string; other parameters are left to their own readers.

#include <string>

#include "engine/core/Settings.h"

namespace evacvr {

// Sets "vision-grade" and "vision-profile" from `query` (with or without its leading "?",
// percent-encoded). A profile names a file of `visionDir` only: an address cannot make the app
// read a path of its choosing. False with one line in `error` for a name that is not a plain
// file name; the settings are then left as they were.
bool applyVisionUrl(engine::Settings& settings, const std::string& query,
                    const std::string& visionDir, std::string& error);

}  // namespace evacvr

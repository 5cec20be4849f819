#pragma once
// What every face does before its first scene: the context set up for the command line's
// options, and the one way a face reports a failure.

#include <string>

#include "app/Options.h"
#include "engine/core/App.h"

namespace evacvr {

// Only the window (and a headless run writing its sound) needs the clips' samples, and only the
// window and the screenshot draw; otherwise clips are read for their length and pictures for
// their size alone. Only faces that play a participant's visit keep and send its posts through
// the outbox.
struct FaceNeeds {
  bool sound = false;
  bool drawing = false;
  bool outbox = false;
  // libcurl is left to load at the first request, not from the set-up on: a window that never
  // posts never maps it, and one that does maps it while its context exists.
  bool httpLater = false;
};

// False with `error` when the scene table, the catalogue or a vision profile cannot be read.
bool prepareFace(engine::App& app, const Options& o, std::string& error, FaceNeeds needs = {});

// Prints "evacvr: <message>" to stderr and returns `code`, the process exit code.
int failFace(int code, const std::string& message);

}  // namespace evacvr

#pragma once
// The page's face on a participant's phone: a WebGL2 canvas drawn by the OpenGL renderer, the
// phone's orientation sensor as head tracking (a touch-drag look where there is none), a touch
// as the viewer's trigger, Web Audio for sound, and the browser's frame callbacks as frame loop.

#include "app/Options.h"

namespace evacvr {

// Sets up the App, loads scene 0 (or --scene N) and hands the frame loop to the browser; returns
// 0 at once when that worked, 2 when the page has no WebGL2 or the app cannot be set up.
int runWebFace(const Options& o);

}  // namespace evacvr

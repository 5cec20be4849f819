#pragma once
// Times frames of one scene drawn offscreen as the window draws them, for comparing the renderer
// against what the machine's GL can do at all.

#include "app/Options.h"

namespace evacvr {

// Loads scene o.frameBench (then plays o.script, if any, and one second), draws o.frames frames
// at o.width x o.height and prints one line of key=value pairs: median_ms, triangles, draws,
// lights_per_draw, load_ms, first_frame_ms, peak_rss_mb, cpu_ms (a frame's CPU over all threads).
// Returns the process exit code.
int runFrameBench(const Options& o);

}  // namespace evacvr

// The page's measure of one evacuation frame's logic, the same workload as the native frame bench
// (app/EvacuationGlide): the least over `rounds` of the mean time of `frames` frames, after as
// many frames of warm-up (the least is the round the shared machine disturbed least);
// microseconds, or -1 when the scene cannot be set up.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/AppSetup.h"
#include "app/EvacuationGlide.h"

extern "C" EMSCRIPTEN_KEEPALIVE double evacvr_bench_frame_us(int frames, int rounds) {
  engine::App app;
  std::string error;
  evacvr::EvacuationGlide glide;
  if (!evacvr::setUpApp(app, evacvr::defaultPaths(), error) || !glide.start(app, error)) {
    std::fprintf(stderr, "evacvr: %s\n", error.c_str());
    return -1;
  }
  for (int i = 0; i < frames; ++i)
    glide.frame();
  std::vector<double> means;
  for (int r = 0; r < std::max(rounds, 1); ++r) {
    const double start = emscripten_get_now();
    for (int i = 0; i < frames; ++i)
      glide.frame();
    means.push_back((emscripten_get_now() - start) * 1000.0 / std::max(frames, 1));
  }
  return *std::min_element(means.begin(), means.end());
}

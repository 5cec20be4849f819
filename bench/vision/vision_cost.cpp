// What the vision pass costs: the same stereo frame drawn with the script's disorder seen and
// without it, frame by frame in turn, so both meet the same machine. Prints one line:
//   off_ms=… on_ms=… pass_share=…   (medians; pass_share = on / off - 1, median of the pairs)
//   vision_cost --script FILE [--size WxH] [--frames F] [--vision-grade G]
// The script brings the scene and the view (tools/shots-vision/<disorder>.json: scene 2 down the
// corridor with the plan in view, the disorder's objects switched on).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/FaceSetup.h"
#include "app/ParticipantScript.h"
#include "app/ScriptRunner.h"
#include "app/window/Screenshot.h"
#include "engine/core/SceneManager.h"
#include "engine/gl/CanvasUi.h"
#include "engine/render/VisionEffect.h"
#include "engine/ui/Screen.h"

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int usage() {
  std::fprintf(stderr,
               "usage: vision_cost --script FILE [--size WxH] [--frames F] [--vision-grade G]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  evacvr::Options o;
  o.frames = 30;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--script")
      o.script = v;
    else if (a == "--size" && std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) == 2)
      continue;
    else if (a == "--frames")
      o.frames = std::max(1, std::atoi(v.c_str()));
    else if (a == "--vision-grade")
      o.settings["vision-grade"] = v;
    else
      return usage();
  }
  if (argc % 2 == 0 || !o.script || o.width < 16 || o.height < 16) return usage();

  engine::App app;
  std::string error;
  if (!evacvr::prepareFace(app, o, error, {.drawing = true})) return evacvr::failFace(2, error);
  engine::gl::installCanvasUi(app);
  auto& screen = app.state<engine::Screen>();
  screen.width = o.width;
  screen.height = o.height;
  evacvr::ParticipantScript script;
  if (!evacvr::loadScript(*o.script, script, error)) return evacvr::failFace(2, error);
  if (!app.scenes().loadNow(0, &error)) return evacvr::failFace(2, error);
  evacvr::ScriptRunner runner(app, script.dt ? static_cast<float>(*script.dt) : 1 / 60.0f, 600);
  if (const evacvr::RunResult r = runner.run(script); r.exitCode != 0)
    return evacvr::failFace(r.exitCode, r.message);

  std::vector<engine::VisionEffect*> seen;
  for (engine::VisionEffect* e : app.scenes().current()->findComponents<engine::VisionEffect>())
    if (e->enabled()) seen.push_back(e);
  if (seen.empty()) return evacvr::failFace(2, "the script leaves no vision effect active");

  auto timed = [&](bool on) {
    for (engine::VisionEffect* e : seen)
      e->setEnabled(on);
    const auto t0 = Clock::now();
    if (!evacvr::renderFrame(app, o.width, o.height, error)) return -1.0;
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  };
  // One of each first: the targets and the field maps are made once.
  if (timed(false) < 0 || timed(true) < 0) return evacvr::failFace(2, error);
  std::vector<double> off, on, share;
  for (int i = 0; i < o.frames; ++i) {
    // In turn which goes first, so neither always meets a warmer machine.
    const bool onFirst = i % 2;
    const double a = timed(onFirst), b = timed(!onFirst);
    off.push_back(onFirst ? b : a);
    on.push_back(onFirst ? a : b);
    if (off.back() < 0 || on.back() < 0) return evacvr::failFace(2, error);
    share.push_back(on.back() / off.back() - 1);
  }
  std::printf("off_ms=%.2f on_ms=%.2f pass_share=%.3f\n", median(off), median(on), median(share));
  return 0;
}

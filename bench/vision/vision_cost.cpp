// What the vision pass costs: the same stereo frame drawn with the script's disorder seen and
// without it, frame by frame in turn, so both meet the same machine. Prints one line:
//   off_ms=… on_ms=… pass_share=… off_cpu_ms=… on_cpu_ms=… cpu_share=…
// (medians; a share is on / off - 1, the median over the pairs). The CPU time counts every thread
// of the process, the GL driver's too: steadier than wall time on a busy machine.
//   vision_cost --script FILE [--size WxH] [--frames F] [--vision-grade G]
// The script brings the scene and the view (tools/shots-vision/<disorder>.json: scene 2 down the
// corridor with the plan in view, the disorder's objects switched on).
#include <sys/resource.h>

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

double cpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

struct Cost {
  double wallMs = -1, cpuMs = 0;
};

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
    const double c0 = cpuMs();
    if (!evacvr::renderFrame(app, o.width, o.height, error)) return Cost{};
    return Cost{std::chrono::duration<double, std::milli>(Clock::now() - t0).count(), cpuMs() - c0};
  };
  // One of each first: the targets and the baked pictures are made once.
  if (timed(false).wallMs < 0 || timed(true).wallMs < 0) return evacvr::failFace(2, error);
  std::vector<double> off, on, share, offCpu, onCpu, cpuShare;
  for (int i = 0; i < o.frames; ++i) {
    // In turn which goes first, so neither always meets a warmer machine.
    const bool onFirst = i % 2;
    const Cost a = timed(onFirst), b = timed(!onFirst);
    if (a.wallMs < 0 || b.wallMs < 0) return evacvr::failFace(2, error);
    const Cost& without = onFirst ? b : a;
    const Cost& with = onFirst ? a : b;
    off.push_back(without.wallMs);
    on.push_back(with.wallMs);
    share.push_back(with.wallMs / without.wallMs - 1);
    offCpu.push_back(without.cpuMs);
    onCpu.push_back(with.cpuMs);
    if (without.cpuMs > 0) cpuShare.push_back(with.cpuMs / without.cpuMs - 1);
  }
  std::printf(
      "off_ms=%.2f on_ms=%.2f pass_share=%.3f off_cpu_ms=%.1f on_cpu_ms=%.1f cpu_share=%.3f\n",
      median(off), median(on), median(share), median(offCpu), median(onCpu),
      cpuShare.empty() ? 0.0 : median(cpuShare));
  return 0;
}

#include "app/window/FrameBench.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/FaceSetup.h"
#include "app/ParticipantScript.h"
#include "app/ScriptRunner.h"
#include "app/window/OffscreenRun.h"
#include "app/window/ProcessClock.h"
#include "app/window/Screenshot.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderSettings.h"

namespace evacvr {

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// CPU time of every thread of the process (the GL driver's too), in milliseconds.
double cpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

double peakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

RunResult setUp(engine::App& app, const Options& o, ParticipantScript& script, float& dt) {
  std::string error;
  // As the window reads them: clips with their sound, pictures whole (decoded when first drawn);
  // libcurl is left to the first request, which a frame bench never makes.
  if (!prepareOffscreen(app, o, {.sound = true, .drawing = true, .httpLater = true}, script, dt,
                        error))
    return {2, error};
  return {};
}

// Loads the scene and plays up to the frames measured; `loadMs` is the load's.
RunResult loadAndPlay(engine::App& app, const Options& o, const ParticipantScript& script, float dt,
                      double& loadMs) {
  std::string error;
  const auto loadStart = Clock::now();
  if (!app.scenes().loadNow(*o.frameBench, &error))
    return {2, "scene " + std::to_string(*o.frameBench) + " did not load: " + error};
  loadMs = msBetween(loadStart, Clock::now());
  ScriptRunner runner(app, dt, o.maxSeconds ? *o.maxSeconds : 1800);
  if (o.script) {
    RunResult r = runner.run(script);
    if (r.exitCode != 0) return r;
  }
  const double until = app.time.time + 1.0;
  while (app.time.time + 1e-9 < until)
    app.scenes().frame(dt);
  return {};
}

}  // namespace

int runFrameBench(const Options& o) {
  engine::App app;
  // Messages go to stderr: the figures are the one line on stdout.
  app.log.addSink(std::make_unique<engine::ConsoleSink>());
  ParticipantScript script;
  float dt = 0;
  double loadMs = 0;
  // As in the window: the app is set up on another core while the context is made, and so is
  // scene 0, where the window starts; a later scene loads while the context exists.
  const bool startScene = *o.frameBench == 0;
  std::future<RunResult> ready = std::async(std::launch::async, [&] {
    RunResult r = setUp(app, o, script, dt);
    return r.exitCode == 0 && startScene ? loadAndPlay(app, o, script, dt, loadMs) : r;
  });
  std::string error;
  std::unique_ptr<OffscreenGl> gl = startOffscreenGl(app, error);
  RunResult r = ready.get();
  if (r.exitCode == 0 && gl) {
    keepOffscreenGl(app, std::move(gl));
    if (!startScene) r = loadAndPlay(app, o, script, dt, loadMs);
  } else if (r.exitCode == 0) {
    r = {2, error};
  }
  if (r.exitCode != 0) return failFace(r.exitCode, r.message);

  std::vector<double> times, cpu;
  double firstFrameMs = 0;
  for (int i = 0; i < o.frames; ++i) {
    if (i > 0) app.scenes().frame(dt);
    const auto t0 = Clock::now();
    const double c0 = cpuMs();
    if (!renderFrame(app, o.width, o.height, error)) return failFace(2, error);
    times.push_back(msBetween(t0, Clock::now()));
    cpu.push_back(cpuMs() - c0);
    if (i == 0) firstFrameMs = msSinceProcessStart();
  }
  const auto& stats = app.state<engine::RenderStats>();
  std::printf(
      "median_ms=%.2f triangles=%lld draws=%d lights_per_draw=%.1f load_ms=%.2f "
      "first_frame_ms=%.1f peak_rss_mb=%.1f cpu_ms=%.1f\n",
      median(times), static_cast<long long>(stats.triangles), stats.drawCalls, stats.lightsPerDraw,
      loadMs, firstFrameMs, peakRssMb(), median(cpu));
  return 0;
}

}  // namespace evacvr

/*
 * Runs the screenshot and the window, each owning its App for the whole call. The screenshot loads
 * its scene, plays the script if there is one, steps fixed frames to the requested time and writes
 * one PNG. The window passes its set-up to runWindowed as a callback, which reports failure
 * through `error`. drawnFaces hands both out, with the frame bench, as function pointers.
 */
#include "app/window/DrawnFaces.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/FaceSetup.h"
#include "app/ParticipantScript.h"
#include "app/ScriptRunner.h"
#include "app/window/FrameBench.h"
#include "app/window/OffscreenRun.h"
#include "app/window/Screenshot.h"
#include "app/window/WindowedFace.h"
#include "engine/core/SceneManager.h"

namespace evacvr {

int runScreenshot(const Options& o) {
  engine::App app;
  app.log.addSink(std::make_unique<engine::ConsoleSink>());
  std::string error;
  ParticipantScript script;
  float dt = 0;
  if (!prepareOffscreen(app, o, {.drawing = true}, script, dt, error)) return failFace(2, error);
  if (!app.scenes().loadNow(*o.scene, &error))
    return failFace(2, "scene " + std::to_string(*o.scene) + " did not load: " + error);
  ScriptRunner runner(app, dt, o.maxSeconds ? *o.maxSeconds : 1800);
  if (o.script) {
    RunResult r = runner.run(script);
    // A failed script ends the run with its own exit code and no picture.
    if (r.exitCode != 0) return failFace(r.exitCode, r.message);
  }
  // Then on to the requested game time (from the start of the run).
  while (app.time.time + 1e-9 < *o.at)
    app.scenes().frame(dt);
  // A script that ended after the requested time is pictured where it ended, since the loop above
  // then adds no frame.
  if (!renderToPng(app, o.width, o.height, *o.screenshot, error)) return failFace(2, error);
  std::printf("wrote %s (%dx%d, scene %d at %.2f s)\n", o.screenshot->c_str(), o.width, o.height,
              app.scenes().currentIndex(), app.time.time);
  return 0;
}

int runWindow(const Options& o) {
  engine::App app;
  app.log.addSink(std::make_unique<engine::ConsoleSink>());
  WindowedOptions w;
  w.width = o.width;
  w.height = o.height;
  w.fullscreen = o.fullscreen;
  w.stats = o.stats;
  return runWindowed(app, w, [&app, &o](std::string& error) {
    if (!prepareFace(app, o, error,
                     {.sound = true, .drawing = true, .outbox = true, .httpLater = true}))
      return false;
    // The clock seeds the window unless a seed is given; offscreen runs fall back to 1.
    app.random.seed(o.seed ? *o.seed : engine::seedFromClock());
    if (app.scenes().loadNow(0, &error)) return true;
    error = "scene 0 did not load: " + error;
    return false;
  });
}

DrawnFaces drawnFaces() {
  return {&runWindow, &runScreenshot, &runFrameBench};
}

}  // namespace evacvr

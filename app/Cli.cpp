/*
 * Parses the command line, picks one face in a fixed order and turns its outcome into the exit
 * code. A headless run loads the script, prepares a context, plays the script from scene 0 through
 * ScriptRunner, and then settles requests and the outbox before it writes the record and closes
 * the recording. Failures go through failFace, which prints the message and hands the code back.
 */
#include "app/Cli.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "Scripts/Outbox.h"
#include "Scripts/ParticipantRecord.h"
#include "app/AppSetup.h"
#include "app/AudioRecorder.h"
#include "app/FaceSetup.h"
#include "app/OutboxCommand.h"
#include "app/ParticipantScript.h"
#include "app/ScriptRunner.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Device.h"
#include "engine/net/HttpClient.h"

namespace evacvr {

namespace {

// Several defaults quoted in this text are set elsewhere: 1/60 and 1800 in runHeadless, 30 and
// moderate in declareSettings. Change both places together.
constexpr const char* kHelp =
    R"(evacvr - a fire-evacuation walk in VR with simulated vision disorders

Usage:
  evacvr [--fullscreen] [--size WxH] [--stats]      open the application window (scene 0)
  evacvr --headless --script FILE [options]        play a participant script without a window
  evacvr --check-scenes [--scenes DIR]             load every scene of the table and report
  evacvr --screenshot FILE --scene N --at S [--size WxH] [--script FILE]
                                                   run scene N for S game seconds, write a PNG
  evacvr --frame-bench N [--size WxH] [--frames F] [--script FILE]
                                                   time F frames of scene N drawn offscreen after
                                                   its first second; prints one line of key=value
  evacvr --outbox list | send | export DIR         show, send or copy out the posts kept
                                                   in $XDG_DATA_HOME/evacvr/outbox
  evacvr --help                                    this text

Headless options:
  --script FILE        participant script (docs/participant-scripts.md)
  --scenes DIR         scene folder holding build.json (default: the bundled scenes)
  --dt S               fixed frame time in seconds (default: the script's, else 1/60)
  --seed N             random seed (default: the script's, else from the clock)
  --log-jsonl FILE     write every log message as one JSON object per line
  --record-out FILE    write the participant record as JSON when the run ends
  --audio-out FILE     write what the run sounds like (the mix, on game time) as a WAV file
  --mute-voice         with --audio-out: leave the voice lines out of the file (the rest
                       still ducks under them), to measure the voice and the rest apart
  --max-seconds S      end the run (exit 1) after S seconds of game time (default 1800)
  --research-log FILE  also write the visit's research log (JSON lines) to FILE

Settings (each also read from the environment variable shown):
  --form-url URL       form response endpoint          EVACVR_FORM_URL
  --webapp-url URL     web-app endpoint                EVACVR_WEBAPP_URL
  --probe-url URL      connectivity probe target       EVACVR_PROBE_URL
  --website-url URL    project website                 EVACVR_WEBSITE_URL
  --vision-grade G     mild, moderate or severe        EVACVR_VISION_GRADE
                       (default moderate): the disorders' bundled profiles
  --vision-profile F   a profile file of one's own     EVACVR_VISION_PROFILE
                       for the disorder it names (content/vision/README.md)
  --http-timeout S     time-out of each HTTP request   EVACVR_HTTP_TIMEOUT (default 30)
  --research-url URL   collector's research-log path   EVACVR_RESEARCH_URL (none: no log)

Exit codes: 0 the script ran to its end or the app quit itself; 1 a step's wait ran past its
timeout or a step named a missing node; 2 bad arguments, a bad script, or a scene that does not
load.
)";

bool writeRecord(engine::App& app, const std::string& path) {
  std::ofstream out(path, std::ios::trunc);
  out << recordToJson(app.get<ParticipantRecord>());
  // A file that could not be opened leaves the stream failed, so this one test after writing
  // covers opening too.
  return static_cast<bool>(out);
}

int runCheckScenes(const Options& o) {
  engine::App app;
  std::string error;
  if (!prepareFace(app, o, error)) return failFace(2, error);
  int count = 0;
  error = checkScenes(app, count);
  if (!error.empty()) return failFace(2, error);
  std::printf("all %d scenes load\n", count);
  return 0;
}

// A submission still in flight must not be cut off by the process ending, nor end unreported:
// every request has a time-out, and the components waiting on one report its outcome.
void settleRequests(engine::App& app) {
  auto* http = app.find<engine::HttpClient>();
  if (!http || http->inFlight() == 0) return;
  // The extra second lets requests on the default time-out reach it by themselves before they are
  // cancelled: with the default of 30 the wait lasts up to 31 s.
  if (!http->waitAll(http->defaultTimeout() + 1.0))
    http->cancelAll("request cancelled: the program ended");
  // No more frames run after this point, so the sequences whose requests have just ended are
  // resumed by hand.
  if (engine::Scene* scene = app.scenes().current()) scene->sequences().resumeReady();
}

int runHeadless(const Options& o) {
  ParticipantScript script;
  std::string error;
  if (!loadScript(*o.script, script, error)) return failFace(2, error);
  engine::App app;
  // Added before prepareFace, so that messages logged during set-up reach the console too.
  app.log.addSink(std::make_unique<engine::ConsoleSink>());
  if (o.logJsonl) {
    auto sink = std::make_unique<engine::JsonLinesSink>(*o.logJsonl);
    if (!sink->ok()) return failFace(2, "cannot write " + *o.logJsonl);
    app.log.addSink(std::move(sink));
  }
  // A run that writes its sound needs the clips' samples, not just their lengths.
  if (!prepareFace(app, o, error, {.sound = o.audioOut.has_value(), .outbox = true}))
    return failFace(2, error);
  // The command line wins over the script, and the script over the fallback: --dt 0.02 with a
  // script that says 0.01 runs at 0.02. Seeding comes before scene 0 loads, so random numbers
  // drawn from app.random while loading follow the seed as well.
  app.random.seed(o.seed ? *o.seed : script.seed ? *script.seed : engine::seedFromClock());
  const float dt = static_cast<float>(o.dt ? *o.dt : script.dt ? *script.dt : 1.0 / 60.0);
  const double maxSeconds = o.maxSeconds        ? *o.maxSeconds
                            : script.maxSeconds ? *script.maxSeconds
                                                : 1800;

  // Declared after app and so destroyed before it, which matters because the recorder's mixer is
  // built on app.
  AudioRecorder recorder;
  // Started before scene 0 loads, because the recorder takes the game time at this call as the
  // beginning of the file.
  if (o.audioOut && !recorder.start(app, *o.audioOut, o.muteVoice, error))
    return failFace(2, error);

  RunResult result;
  if (!app.scenes().loadNow(0, &error)) {
    // A failed load is kept as the result instead of returning at once, so the requests, the
    // outbox, the record and the recording are still dealt with below.
    result = {2, "scene 0 did not load: " + error};
  } else {
    ScriptRunner runner(app, dt, maxSeconds);
    runner.setQuitQuery([&app] {
      engine::Device* d = engine::device(app);
      // A context without a device counts as one where nobody asked to quit.
      return d && d->quitRequested();
    });
    result = runner.run(script);
  }
  // Requests are settled before the record is written, so that whatever the resumed sequences
  // change in it still gets into the file.
  settleRequests(app);
  settleOutbox(app, 0);
  // A failed write takes precedence over the script's own result: a run whose step timed out exits
  // with 2, not 1, when its record cannot be written.
  if (o.recordOut && !writeRecord(app, *o.recordOut))
    return failFace(2, "cannot write " + *o.recordOut);
  if (!recorder.finish()) return failFace(2, "cannot write " + *o.audioOut);
  if (result.exitCode != 0) return failFace(result.exitCode, result.message);
  // A run that ended with code 0 may still carry a message; it is printed without changing the
  // exit code.
  if (!result.message.empty()) std::fprintf(stderr, "evacvr: %s\n", result.message.c_str());
  return 0;
}

}  // namespace

// The first matching test wins, so options with both checkScenes and headless set run the scene
// check, and options that ask for no face open the window. The runners in drawn are called without
// a null test, so the caller must set them.
int runCommandLine(int argc, char** argv, const DrawnFaces& drawn) {
  Options o;
  try {
    o = parseOptions(argc, argv);
  } catch (const OptionError& e) {
    return failFace(2, e.message);
  }
  if (o.help) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (o.checkScenes) return runCheckScenes(o);
  if (o.outbox) return runOutboxCommand(o);
  if (o.headless) return runHeadless(o);
  if (o.screenshot) return drawn.screenshot(o);
  if (o.frameBench) return drawn.frameBench(o);
  return drawn.window(o);
}

}  // namespace evacvr

#include "app/Cli.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/ParticipantRecord.h"
#include "app/AppSetup.h"
#include "app/HeadTracker.h"
#include "app/Screenshot.h"
#include "app/ScriptRunner.h"
#include "app/WindowedFace.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Device.h"
#include "engine/gl/CanvasUi.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Screen.h"

namespace evacvr {

namespace {

constexpr const char* kHelp =
    R"(evacvr - a fire-evacuation walk in VR with simulated vision disorders

Usage:
  evacvr [--fullscreen] [--size WxH] [--stats]      open the application window (scene 0)
  evacvr --headless --script FILE [options]        play a participant script without a window
  evacvr --check-scenes [--scenes DIR]             load every scene of the table and report
  evacvr --screenshot FILE --scene N --at S [--size WxH] [--script FILE]
                                                   run scene N for S game seconds, write a PNG
  evacvr --help                                    this text

Headless options:
  --script FILE        participant script (docs/participant-scripts.md)
  --scenes DIR         scene folder holding build.json (default: the bundled scenes)
  --dt S               fixed frame time in seconds (default: the script's, else 1/60)
  --seed N             random seed (default: the script's, else from the clock)
  --log-jsonl FILE     write every log message as one JSON object per line
  --record-out FILE    write the participant record as JSON when the run ends
  --max-seconds S      end the run (exit 1) after S seconds of game time (default 1800)

Settings (each also read from the environment variable shown):
  --form-url URL       form response endpoint          EVACVR_FORM_URL
  --webapp-url URL     web-app endpoint                EVACVR_WEBAPP_URL
  --probe-url URL      connectivity probe target       EVACVR_PROBE_URL
  --website-url URL    project website                 EVACVR_WEBSITE_URL

Exit codes: 0 the script ran to its end or the app quit itself; 1 a step's wait ran past its
timeout or a step named a missing node; 2 bad arguments, a bad script, or a scene that does not
load.
)";

struct Options {
  bool help = false, headless = false, checkScenes = false, fullscreen = false, stats = false;
  std::optional<std::string> script, scenes, logJsonl, recordOut, screenshot;
  std::optional<double> dt, maxSeconds, at;
  std::optional<unsigned> seed;
  std::optional<int> scene;
  int width = 1280, height = 720;
  std::map<std::string, std::string> settings;
};

struct ArgError {
  std::string message;
};

double parseNumber(const std::string& flag, const std::string& v, bool positive) {
  try {
    std::size_t used = 0;
    double d = std::stod(v, &used);
    if (used != v.size() || d < 0 || (positive && d <= 0)) throw ArgError{""};
    return d;
  } catch (...) {
    throw ArgError{flag + " needs a " + (positive ? "positive" : "non-negative") +
                   " number, not \"" + v + "\""};
  }
}

unsigned parseUnsigned(const std::string& flag, const std::string& v) {
  if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos || v.size() > 9)
    throw ArgError{flag + " needs a whole number, not \"" + v + "\""};
  return static_cast<unsigned>(std::stoul(v));
}

void parseSize(const std::string& v, Options& o) {
  const auto x = v.find('x');
  if (x == std::string::npos) throw ArgError{"--size needs WxH, for example 1280x720"};
  o.width = static_cast<int>(parseUnsigned("--size", v.substr(0, x)));
  o.height = static_cast<int>(parseUnsigned("--size", v.substr(x + 1)));
  if (o.width < 16 || o.height < 16 || o.width > 8192 || o.height > 8192)
    throw ArgError{"--size must lie between 16x16 and 8192x8192"};
}

Options parseArgs(int argc, char** argv) {
  Options o;
  std::vector<std::string> args(argv + 1, argv + argc);
  static const std::map<std::string, std::string> kSettingFlags = {
      {"--form-url", "form-url"},
      {"--webapp-url", "webapp-url"},
      {"--probe-url", "probe-url"},
      {"--website-url", "website-url"}};
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw ArgError{a + " needs a value"};
      return args[++i];
    };
    if (a == "--help" || a == "-h")
      o.help = true;
    else if (a == "--headless")
      o.headless = true;
    else if (a == "--check-scenes")
      o.checkScenes = true;
    else if (a == "--fullscreen")
      o.fullscreen = true;
    else if (a == "--stats")
      o.stats = true;
    else if (a == "--script")
      o.script = value();
    else if (a == "--scenes")
      o.scenes = value();
    else if (a == "--log-jsonl")
      o.logJsonl = value();
    else if (a == "--record-out")
      o.recordOut = value();
    else if (a == "--screenshot")
      o.screenshot = value();
    else if (a == "--dt")
      o.dt = parseNumber(a, value(), true);
    else if (a == "--max-seconds")
      o.maxSeconds = parseNumber(a, value(), true);
    else if (a == "--at")
      o.at = parseNumber(a, value(), false);
    else if (a == "--seed")
      o.seed = parseUnsigned(a, value());
    else if (a == "--scene")
      o.scene = static_cast<int>(parseUnsigned(a, value()));
    else if (a == "--size")
      parseSize(value(), o);
    else if (auto s = kSettingFlags.find(a); s != kSettingFlags.end())
      o.settings[s->second] = value();
    else
      throw ArgError{"unknown argument \"" + a + "\" (see --help)"};
  }
  if (o.headless && !o.script) throw ArgError{"--headless needs --script FILE"};
  if (o.screenshot && (!o.scene || !o.at))
    throw ArgError{"--screenshot needs --scene N and --at S"};
  if (o.headless + o.checkScenes + static_cast<bool>(o.screenshot) > 1)
    throw ArgError{"choose one of --headless, --check-scenes, --screenshot"};
  return o;
}

int fail(int code, const std::string& message) {
  std::fprintf(stderr, "evacvr: %s\n", message.c_str());
  return code;
}

// Only the window has a sound device, and only the window and the screenshot draw; the other
// faces read clips for their length and pictures for their size alone.
struct Needs {
  bool sound = false;
  bool drawing = false;
};

bool prepare(engine::App& app, const Options& o, std::string& error, Needs needs = {}) {
  AppPaths paths = defaultPaths();
  if (o.scenes) paths.scenesDir = *o.scenes;
  paths.clipLengthsOnly = !needs.sound;
  paths.pictureSizesOnly = !needs.drawing;
  installHeadTracker(app);
  if (!setUpApp(app, paths, error)) return false;
  for (const auto& [name, value] : o.settings)
    app.settings.set(name, value);
  return true;
}

bool writeRecord(engine::App& app, const std::string& path) {
  std::ofstream out(path, std::ios::trunc);
  out << recordToJson(app.get<ParticipantRecord>());
  return static_cast<bool>(out);
}

int runCheckScenes(const Options& o) {
  engine::App app;
  std::string error;
  if (!prepare(app, o, error)) return fail(2, error);
  int count = 0;
  error = checkScenes(app, count);
  if (!error.empty()) return fail(2, error);
  std::printf("all %d scenes load\n", count);
  return 0;
}

int runHeadless(const Options& o) {
  ParticipantScript script;
  std::string error;
  if (!loadScript(*o.script, script, error)) return fail(2, error);
  engine::App app;
  app.log.addSink(std::make_unique<engine::ConsoleSink>());
  if (o.logJsonl) {
    auto sink = std::make_unique<engine::JsonLinesSink>(*o.logJsonl);
    if (!sink->ok()) return fail(2, "cannot write " + *o.logJsonl);
    app.log.addSink(std::move(sink));
  }
  if (!prepare(app, o, error)) return fail(2, error);
  app.random.seed(o.seed ? *o.seed : script.seed ? *script.seed : engine::seedFromClock());
  const float dt = static_cast<float>(o.dt ? *o.dt : script.dt ? *script.dt : 1.0 / 60.0);
  const double maxSeconds = o.maxSeconds        ? *o.maxSeconds
                            : script.maxSeconds ? *script.maxSeconds
                                                : 1800;

  RunResult result;
  if (!app.scenes().loadNow(0, &error)) {
    result = {2, "scene 0 did not load: " + error};
  } else {
    ScriptRunner runner(app, dt, maxSeconds);
    runner.setQuitQuery([&app] {
      engine::Device* d = engine::device(app);
      return d && d->quitRequested();
    });
    result = runner.run(script);
  }
  // A submission still in flight must not be cut off by the process ending.
  if (auto* http = app.find<engine::HttpClient>(); http && !http->waitAll(10.0))
    app.log.warning("HTTP requests still in flight after 10 s were abandoned at exit");
  if (o.recordOut && !writeRecord(app, *o.recordOut))
    return fail(2, "cannot write " + *o.recordOut);
  if (result.exitCode != 0) return fail(result.exitCode, result.message);
  if (!result.message.empty()) std::fprintf(stderr, "evacvr: %s\n", result.message.c_str());
  return 0;
}

int runScreenshot(const Options& o) {
  engine::App app;
  app.log.addSink(std::make_unique<engine::ConsoleSink>());
  std::string error;
  if (!prepare(app, o, error, {.drawing = true})) return fail(2, error);
  app.random.seed(o.seed ? *o.seed : 1);
  engine::gl::installCanvasUi(app);
  auto& screen = app.state<engine::Screen>();
  screen.width = o.width;
  screen.height = o.height;
  ParticipantScript script;
  if (o.script && !loadScript(*o.script, script, error)) return fail(2, error);
  const float dt = static_cast<float>(o.dt ? *o.dt : script.dt ? *script.dt : 1.0 / 60.0);
  if (!app.scenes().loadNow(*o.scene, &error))
    return fail(2, "scene " + std::to_string(*o.scene) + " did not load: " + error);
  ScriptRunner runner(app, dt, o.maxSeconds ? *o.maxSeconds : 1800);
  if (o.script) {
    RunResult r = runner.run(script);
    if (r.exitCode != 0) return fail(r.exitCode, r.message);
  }
  // Then on to the requested game time (from the start of the run).
  while (app.time.time + 1e-9 < *o.at)
    app.scenes().frame(dt);
  if (!renderToPng(app, o.width, o.height, *o.screenshot, error)) return fail(2, error);
  std::printf("wrote %s (%dx%d, scene %d at %.2f s)\n", o.screenshot->c_str(), o.width, o.height,
              app.scenes().currentIndex(), app.time.time);
  return 0;
}

int runWindow(const Options& o) {
  engine::App app;
  app.log.addSink(std::make_unique<engine::ConsoleSink>());
  std::string error;
  if (!prepare(app, o, error, {.sound = true, .drawing = true})) return fail(2, error);
  app.random.seed(o.seed ? *o.seed : engine::seedFromClock());
  if (!app.scenes().loadNow(0, &error)) return fail(2, "scene 0 did not load: " + error);
  WindowedOptions w;
  w.width = o.width;
  w.height = o.height;
  w.fullscreen = o.fullscreen;
  w.stats = o.stats;
  return runWindowed(app, w);
}

}  // namespace

int runCommandLine(int argc, char** argv) {
  Options o;
  try {
    o = parseArgs(argc, argv);
  } catch (const ArgError& e) {
    return fail(2, e.message);
  }
  if (o.help) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (o.checkScenes) return runCheckScenes(o);
  if (o.headless) return runHeadless(o);
  if (o.screenshot) return runScreenshot(o);
  return runWindow(o);
}

}  // namespace evacvr

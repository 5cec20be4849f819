/*
 * Turns the argument list into an Options value in one left-to-right pass, then checks that the
 * chosen flags fit together. A flag that takes a value pulls the next argument through a small
 * lambda that moves the loop index, and numbers are vetted by the parsers above before they are
 * stored. Bad input leaves by a thrown OptionError, so a caller gets a complete Options or none at
 * all.
 */
#include "app/Options.h"

#include <cstddef>

namespace evacvr {

namespace {

double parseNumber(const std::string& flag, const std::string& v, bool positive) {
  try {
    std::size_t used = 0;
    double d = std::stod(v, &used);
    // stod stops at the first character it cannot use, so the count it read must equal the length:
    // "1.5s" reads 3 of 4 characters and fails. The empty error thrown here only reaches the
    // handler below, which gives it and stod's own exceptions the same message.
    if (used != v.size() || d < 0 || (positive && d <= 0)) throw OptionError{""};
    return d;
  } catch (...) {
    throw OptionError{flag + " needs a " + (positive ? "positive" : "non-negative") +
                      " number, not \"" + v + "\""};
  }
}

// The range a participant script's "dt" takes, for the same reason: outside it a run hangs.
double parseFrameTime(const std::string& v) {
  // Zero and negative values already fail here; the check below adds the limits, so 0.01 passes
  // and 2 does not.
  const double d = parseNumber("--dt", v, true);
  if (d < 1e-4 || d > 1.0)
    throw OptionError{"--dt needs a frame time from 0.0001 to 1 s, not \"" + v + "\""};
  return d;
}

unsigned parseUnsigned(const std::string& flag, const std::string& v) {
  // Nine digits at most keeps the result at or below 999999999, which fits both unsigned and the
  // int that several callers cast it to. Signs and spaces fail the digit test.
  if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos || v.size() > 9)
    throw OptionError{flag + " needs a whole number, not \"" + v + "\""};
  return static_cast<unsigned>(std::stoul(v));
}

void parseSize(const std::string& v, Options& o) {
  // Splits at the first x: "1280x720" gives 1280 and 720. "1280x" fails on its empty second half,
  // and "1x2x3" fails because "2x3" is not all digits.
  const auto x = v.find('x');
  if (x == std::string::npos) throw OptionError{"--size needs WxH, for example 1280x720"};
  o.width = static_cast<int>(parseUnsigned("--size", v.substr(0, x)));
  o.height = static_cast<int>(parseUnsigned("--size", v.substr(x + 1)));
  if (o.width < 16 || o.height < 16 || o.width > 8192 || o.height > 8192)
    throw OptionError{"--size must lie between 16x16 and 8192x8192"};
}

}  // namespace

Options parseOptions(int argc, char** argv) {
  Options o;
  o.commandLine.assign(argv, argv + argc);
  std::vector<std::string> args(argv + 1, argv + argc);
  static const std::map<std::string, std::string> kSettingFlags = {
      {"--form-url", "form-url"},         {"--webapp-url", "webapp-url"},
      {"--probe-url", "probe-url"},       {"--website-url", "website-url"},
      {"--vision-grade", "vision-grade"}, {"--vision-profile", "vision-profile"},
      {"--http-timeout", "http-timeout"}, {"--research-url", "research-url"}};
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i onto the value, so the loop's own increment then steps past it. The reference a
    // still names the flag, which keeps later error messages right. The next argument is taken as
    // it is, even when it looks like a flag.
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw OptionError{a + " needs a value"};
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
    else if (a == "--audio-out")
      o.audioOut = value();
    else if (a == "--mute-voice")
      o.muteVoice = true;
    else if (a == "--screenshot")
      o.screenshot = value();
    else if (a == "--research-log")
      o.researchLog = value();
    else if (a == "--outbox") {
      o.outbox = value();
      // Only export takes a second value, the folder, so "--outbox export out" uses up three
      // arguments in all.
      if (*o.outbox == "export")
        o.outboxDir = value();
      else if (*o.outbox != "list" && *o.outbox != "send")
        throw OptionError{"--outbox wants list, send or export DIR, not \"" + *o.outbox + "\""};
    } else if (a == "--dt")
      o.dt = parseFrameTime(value());
    else if (a == "--max-seconds")
      o.maxSeconds = parseNumber(a, value(), true);
    else if (a == "--at")
      o.at = parseNumber(a, value(), false);
    else if (a == "--seed")
      o.seed = parseUnsigned(a, value());
    else if (a == "--scene")
      o.scene = static_cast<int>(parseUnsigned(a, value()));
    else if (a == "--frame-bench")
      o.frameBench = static_cast<int>(parseUnsigned(a, value()));
    else if (a == "--frames")
      o.frames = static_cast<int>(parseUnsigned(a, value()));
    else if (a == "--size")
      parseSize(value(), o);
    else if (auto s = kSettingFlags.find(a); s != kSettingFlags.end())
      o.settings[s->second] = value();
    else
      throw OptionError{"unknown argument \"" + a + "\" (see --help)"};
  }
  // These checks wait until the whole line is read, so the order of the flags does not matter.
  if (o.headless && !o.script) throw OptionError{"--headless needs --script FILE"};
  if ((o.audioOut || o.muteVoice) && !o.headless)
    throw OptionError{"--audio-out and --mute-voice go with --headless"};
  if (o.muteVoice && !o.audioOut) throw OptionError{"--mute-voice needs --audio-out FILE"};
  // The optionals are tested for presence, not value: scene 0 at 0 s is a valid request.
  if (o.screenshot && (!o.scene || !o.at))
    throw OptionError{"--screenshot needs --scene N and --at S"};
  if (o.frames < 1) throw OptionError{"--frames needs at least 1"};
  // Each mode counts as 0 or 1, and a sum above 1 means two were asked for. The optionals count
  // when set, so --frame-bench 0 is a mode too.
  if (o.headless + o.checkScenes + static_cast<bool>(o.screenshot) +
          static_cast<bool>(o.frameBench) + static_cast<bool>(o.outbox) >
      1)
    throw OptionError{
        "choose one of --headless, --check-scenes, --screenshot, --frame-bench, --outbox"};
  if (o.researchLog && !o.headless) throw OptionError{"--research-log goes with --headless"};
  return o;
}

}  // namespace evacvr

/*
 * Turns the JSON text of a participant script into typed steps, and turns steps back into short
 * names for messages. loadScript reads the file and hands its text to parseScript, which checks
 * the top-level keys and passes each step to parseStep; that picks a parser by the step's key. The
 * small checkers throw Bad with a message, and parseScript alone catches it, adds the step number
 * and returns false. The runner plays the steps later, so a malformed step is reported before any
 * of them runs.
 */
#include "app/ParticipantScript.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace evacvr {

namespace {

using nlohmann::json;

// Seconds of game time, for an until step that gives no timeout of its own.
constexpr double kDefaultTimeout = 60.0;

// Carries a message up to parseScript's handler, so the parsers in between need no error returns.
struct Bad {
  std::string message;
};

// Frame times outside this range hang a run: too short and game time never moves, too long and
// the fixed-step catch-up never ends.
constexpr double kMinFrameTime = 1e-4, kMaxFrameTime = 1.0;

double frameTime(const json& j) {
  // Asking for "not within the range" also turns away a NaN, which would slip through separate
  // below and above tests.
  if (!j.is_number() || !(j.get<double>() >= kMinFrameTime && j.get<double>() <= kMaxFrameTime))
    throw Bad{"dt must be a frame time from 0.0001 to 1 s"};
  return j.get<double>();
}

// A whole number that fits; json's own conversion would wrap a larger one silently.
std::uint64_t wholeNumber(const json& j, const char* what, std::uint64_t max) {
  // The parser stores only non-negative integers as unsigned, so -1 and 2.0 both fail here, before
  // the comparison with max.
  if (!j.is_number_unsigned() || j.get<std::uint64_t>() > max)
    throw Bad{std::string(what) + " must be a whole number from 0 to " + std::to_string(max)};
  return j.get<std::uint64_t>();
}

// The caller must have checked that j is a number. A value such as 1e300 fits a double but not a
// float, and converting it would be undefined, so it is refused first.
float angle(const json& j) {
  const double d = j.get<double>();
  if (!(std::abs(d) <= std::numeric_limits<float>::max()))
    throw Bad{"look angles must be finite numbers of degrees"};
  return static_cast<float>(d);
}

double nonNegative(const json& j, const char* what) {
  if (!j.is_number() || j.get<double>() < 0)
    throw Bad{std::string(what) + " must be a number >= 0"};
  return j.get<double>();
}

std::string text(const json& j, const char* what) {
  if (!j.is_string() || j.get<std::string>().empty())
    throw Bad{std::string(what) + " must be a non-empty text"};
  return j.get<std::string>();
}

// Needs the "until" key to be present, since indexing a const json with an absent key is
// undefined; parseStep checks that. For example {"until": {"scene": 2}, "timeout": 5} gives kind
// Scene, scene 2 and 5 s.
Step parseUntil(const json& s) {
  const json& u = s["until"];
  // Exactly one key, so a step cannot wait for two conditions with one silently ignored.
  if (!u.is_object() || u.size() != 1)
    throw Bad{"until takes one of {\"scene\": N}, {\"log\": TEXT}, {\"active\": PATH}"};
  // Starts as a scene condition; the log and active branches change the kind and fill the text
  // instead.
  UntilStep step{UntilStep::Kind::Scene, 0, "", kDefaultTimeout};
  if (s.contains("timeout")) step.timeout = nonNegative(s["timeout"], "timeout");
  if (u.contains("scene")) {
    if (!u["scene"].is_number_unsigned() ||
        u["scene"].get<std::uint64_t>() > std::numeric_limits<int>::max())
      throw Bad{"until scene must be a scene index"};
    step.scene = u["scene"].get<int>();
  } else if (u.contains("log")) {
    step.kind = UntilStep::Kind::Log;
    step.text = text(u["log"], "until log");
  } else if (u.contains("active")) {
    step.kind = UntilStep::Kind::Active;
    step.text = text(u["active"], "until active");
  } else {
    throw Bad{"until takes scene, log or active"};
  }
  return step;
}

Step parseLook(const json& l) {
  if (l.is_string()) {
    // "sky" is matched before node paths, so a node called just that has to be named by a longer
    // path.
    if (l.get<std::string>() == "sky") return LookStep{LookStep::Kind::Sky, "", 0, 0};
    return LookStep{LookStep::Kind::Node, text(l, "look"), 0, 0};
  }
  // With both keys present, a size of 2 rules out extra ones. The number tests must come before
  // angle, which does not check the type.
  if (l.is_object() && l.contains("yaw") && l.contains("pitch") && l["yaw"].is_number() &&
      l["pitch"].is_number() && l.size() == 2)
    return LookStep{LookStep::Kind::Angles, "", angle(l["yaw"]), angle(l["pitch"])};
  throw Bad{"look takes a node path, \"sky\" or {\"yaw\": Y, \"pitch\": P}"};
}

Step parseViewer(const json& v) {
  static const std::map<std::string, ViewerStep::Button> kButtons = {
      {"gear", ViewerStep::Button::Gear},
      {"close", ViewerStep::Button::Close},
      {"newParams", ViewerStep::Button::NewParams}};
  // A value that is not a string goes straight to the not-found case, because reading it as one
  // would throw json's own exception rather than Bad.
  auto it = v.is_string() ? kButtons.find(v.get<std::string>()) : kButtons.end();
  if (it == kButtons.end()) throw Bad{"viewer takes \"gear\", \"close\" or \"newParams\""};
  return ViewerStep{it->second};
}

Step parsePress(const json& p) {
  const char* shape = "press takes {\"action\": NAME, \"value\": 0..1}";
  if (!p.is_object() || p.size() != 2 || !p.contains("action") || !p.contains("value"))
    throw Bad{shape};
  const json& v = p["value"];
  if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1) throw Bad{shape};
  return PressStep{text(p["action"], "press action"), v.get<float>()};
}

// The tests below run in a fixed order and the first known key decides the step. Its call to only
// then rejects the rest: {"wait": 1, "click": true} is taken as a wait and fails on "click".
Step parseStep(const json& s) {
  if (!s.is_object() || s.empty()) throw Bad{"a step is an object"};
  // Used only in the unknown-step message. json keeps its keys sorted, so this is the first by
  // name, not the first written.
  const std::string kind = s.begin().key();
  auto only = [&](std::initializer_list<const char*> allowed) {
    for (const auto& [k, _] : s.items()) {
      bool ok = false;
      for (const char* a : allowed)
        ok = ok || k == a;
      if (!ok) throw Bad{"unexpected key \"" + k + "\""};
    }
  };
  // The comma operator runs the key check first and then yields the step; the same form is used
  // below.
  if (s.contains("wait")) return only({"wait"}), Step{WaitStep{nonNegative(s["wait"], "wait")}};
  if (s.contains("frames")) {
    only({"frames"});
    return FramesStep{
        static_cast<int>(wholeNumber(s["frames"], "frames", std::numeric_limits<int>::max()))};
  }
  if (s.contains("until")) return only({"until", "timeout"}), parseUntil(s);
  if (s.contains("look")) return only({"look"}), parseLook(s["look"]);
  if (s.contains("click")) {
    only({"click"});
    if (s["click"] != true) throw Bad{"click takes true"};
    return ClickStep{};
  }
  if (s.contains("tap")) return only({"tap"}), Step{TapStep{text(s["tap"], "tap")}};
  if (s.contains("hover")) return only({"hover"}), Step{HoverStep{text(s["hover"], "hover")}};
  if (s.contains("type")) {
    only({"type"});
    const json& t = s["type"];
    if (!t.is_object() || !t.contains("into") || !t.contains("text") || !t["text"].is_string())
      throw Bad{"type takes {\"into\": PATH, \"text\": TEXT}"};
    // The path must not be empty, but the text may be.
    return TypeStep{text(t["into"], "type into"), t["text"].get<std::string>()};
  }
  if (s.contains("call")) {
    only({"call"});
    const json& c = s["call"];
    if (!c.is_object()) throw Bad{"call takes {\"node\", \"component\", \"operation\"}"};
    // An absent key becomes a null value, which text refuses with a message naming the field.
    return CallStep{text(c.value("node", json()), "call node"),
                    text(c.value("component", json()), "call component"),
                    text(c.value("operation", json()), "call operation")};
  }
  if (s.contains("activate"))
    return only({"activate"}), Step{ActivateStep{text(s["activate"], "activate"), true}};
  if (s.contains("deactivate"))
    return only({"deactivate"}), Step{ActivateStep{text(s["deactivate"], "deactivate"), false}};
  if (s.contains("viewer")) return only({"viewer"}), parseViewer(s["viewer"]);
  if (s.contains("press")) return only({"press"}), parsePress(s["press"]);
  throw Bad{"unknown step \"" + kind + "\""};
}

}  // namespace

// Fills out as it goes and appends to its steps, so pass a fresh script and do not use it after a
// false return.
bool parseScript(const std::string& source, ParticipantScript& out, std::string& error) {
  // Without exceptions, malformed JSON comes back as a discarded value, tested next.
  json doc = json::parse(source, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "the script is not a JSON object";
    return false;
  }
  // Stays 0 while the top-level keys are checked, so their errors carry no step number; a fault in
  // the third step reads "step 3: ...".
  std::size_t number = 0;
  try {
    for (const auto& [k, _] : doc.items())
      if (k != "dt" && k != "seed" && k != "maxSeconds" && k != "steps" && k != "comment")
        throw Bad{"unknown key \"" + k + "\""};
    if (doc.contains("dt")) out.dt = frameTime(doc["dt"]);
    if (doc.contains("seed"))
      out.seed = static_cast<unsigned>(
          wholeNumber(doc["seed"], "seed", std::numeric_limits<unsigned>::max()));
    if (doc.contains("maxSeconds")) out.maxSeconds = nonNegative(doc["maxSeconds"], "maxSeconds");
    if (!doc.contains("steps") || !doc["steps"].is_array()) throw Bad{"steps must be a list"};
    for (const auto& s : doc["steps"]) {
      ++number;
      out.steps.push_back(parseStep(s));
    }
  } catch (const Bad& b) {
    error = number ? "step " + std::to_string(number) + ": " + b.message : b.message;
    return false;
  }
  return true;
}

bool loadScript(const std::string& path, ParticipantScript& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot open script " + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  if (!parseScript(ss.str(), out, error)) {
    // Puts the path in front, giving "path: step 3: ..." for a bad step.
    error = path + ": " + error;
    return false;
  }
  return true;
}

std::string describe(const Step& step, std::size_t n) {
  // One overload for each kind of step: std::visit does not compile if a new kind in Step has
  // none.
  struct V {
    // to_string prints six decimals, so 1.5 reads "wait 1.500000".
    std::string operator()(const WaitStep& s) const { return "wait " + std::to_string(s.seconds); }
    std::string operator()(const FramesStep& s) const {
      return "frames " + std::to_string(s.count);
    }
    std::string operator()(const UntilStep& s) const {
      switch (s.kind) {
        case UntilStep::Kind::Scene:
          return "until scene " + std::to_string(s.scene);
        case UntilStep::Kind::Log:
          return "until log \"" + s.text + "\"";
        case UntilStep::Kind::Active:
          return "until active " + s.text;
      }
      return "until";
    }
    std::string operator()(const LookStep& s) const {
      return s.kind == LookStep::Kind::Node ? "look " + s.path : "look";
    }
    std::string operator()(const ClickStep&) const { return "click"; }
    std::string operator()(const TapStep& s) const { return "tap " + s.path; }
    std::string operator()(const HoverStep& s) const { return "hover " + s.path; }
    std::string operator()(const TypeStep& s) const { return "type into " + s.path; }
    std::string operator()(const CallStep& s) const {
      return "call " + s.node + " " + s.component + "." + s.operation;
    }
    std::string operator()(const ActivateStep& s) const {
      return (s.active ? "activate " : "deactivate ") + s.path;
    }
    std::string operator()(const ViewerStep&) const { return "viewer"; }
    std::string operator()(const PressStep& s) const {
      char value[16];
      // %g drops trailing zeros, so 0.5 prints as "0.5", and its six significant digits with an
      // exponent still fit the 16 bytes.
      std::snprintf(value, sizeof value, "%g", s.value);
      return "press " + s.action + " " + value;
    }
  };
  return "step " + std::to_string(n) + " (" + std::visit(V{}, step) + ")";
}

}  // namespace evacvr

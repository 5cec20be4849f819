#pragma once
// A participant script: the steps a headless run plays in place of a participant. The format is
// a contract (docs/participant-scripts.md); parse() checks every step before anything runs.

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace evacvr {

struct WaitStep {
  double seconds;
};
struct FramesStep {
  int count;
};
struct UntilStep {
  enum class Kind { Scene, Log, Active } kind;
  int scene = 0;
  std::string text;  // log text or node path
  double timeout;
};
struct LookStep {
  enum class Kind { Node, Angles, Sky } kind;
  std::string path;
  float yaw = 0, pitch = 0;
};
struct ClickStep {};
struct TapStep {
  std::string path;
};
struct HoverStep {
  std::string path;
};
struct TypeStep {
  std::string path;
  std::string text;
};
struct CallStep {
  std::string node, component, operation;
};
// A node switched on or off, as a scene control's action would.
struct ActivateStep {
  std::string path;
  bool active;
};
struct ViewerStep {
  enum class Button { Gear, Close, NewParams } button;
};
// A controller control moved to `value` (0..1) on the named input action; 0 lets it go.
struct PressStep {
  std::string action;
  float value;
};

using Step = std::variant<WaitStep, FramesStep, UntilStep, LookStep, ClickStep, TapStep, HoverStep,
                          TypeStep, CallStep, ActivateStep, ViewerStep, PressStep>;

struct ParticipantScript {
  std::optional<double> dt;
  std::optional<unsigned> seed;
  std::optional<double> maxSeconds;
  std::vector<Step> steps;
};

// Parses the script text; false and `error` (naming the step by its 1-based number) when bad.
bool parseScript(const std::string& text, ParticipantScript& out, std::string& error);
bool loadScript(const std::string& path, ParticipantScript& out, std::string& error);

// A short description of a step for messages ("step 3 (until scene 2)").
std::string describe(const Step& step, std::size_t number);

}  // namespace evacvr

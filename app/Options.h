#pragma once
// The command line, parsed. parseOptions throws OptionError with a message fit for the user.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace evacvr {

struct Options {
  bool help = false, headless = false, checkScenes = false, fullscreen = false, stats = false;
  bool muteVoice = false;
  std::optional<std::string> script, scenes, logJsonl, recordOut, screenshot, audioOut, researchLog;
  // --outbox list | send | export DIR
  std::optional<std::string> outbox, outboxDir;
  std::optional<double> dt, maxSeconds, at;
  std::optional<unsigned> seed;
  std::optional<int> scene;
  std::optional<int> frameBench;  // the scene to time frames of
  int frames = 60;
  int width = 1280, height = 720;
  std::map<std::string, std::string> settings;
  // The command line as given, program name first: the drawn faces run it again as it stands.
  std::vector<std::string> commandLine;
};

struct OptionError {
  std::string message;
};

Options parseOptions(int argc, char** argv);

}  // namespace evacvr

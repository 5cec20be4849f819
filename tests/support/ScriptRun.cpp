/*
 * Plays a script in a child process and parses the two files it leaves in a temporary folder;
 * logged then searches the parsed entries.
 */
#include "tests/support/ScriptRun.h"

#include <sstream>

#include "tests/support/Process.h"

namespace evacvr::test {

bool ScriptRun::logged(const std::string& text, int scene) const {
  for (const auto& e : log)
    if (e["text"] == text && e["scene"] == scene) return true;
  return false;
}

ScriptRun playScript(const std::string& scriptName) {
  TempDir dir;
  auto r = runProcess({EVACVR_BINARY, "--headless", "--script",
                       EVACVR_SOURCE_DIR "/tests/scripts/" + scriptName, "--record-out",
                       dir.file("record.json"), "--log-jsonl", dir.file("log.jsonl")});
  ScriptRun run;
  run.exitCode = r.exitCode;
  run.err = r.err;
  // A failed run may have left its files absent or cut short, so they are parsed only after exit
  // code 0.
  if (r.exitCode != 0) return run;
  run.record = nlohmann::json::parse(dir.read("record.json"));
  std::istringstream log(dir.read("log.jsonl"));
  // Each line is a JSON document of its own; an empty one would make parse throw.
  for (std::string line; std::getline(log, line);)
    if (!line.empty()) run.log.push_back(nlohmann::json::parse(line));
  return run;
}

}  // namespace evacvr::test

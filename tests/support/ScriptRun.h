#pragma once
// Plays a committed participant script (tests/scripts/) through the built binary and reads back
// the record and the JSON-lines log it wrote.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace evacvr::test {

struct ScriptRun {
  int exitCode = -1;
  std::string err;
  nlohmann::json record;            // empty when the run failed
  std::vector<nlohmann::json> log;  // one entry per logged message
  // Whether exactly `text` was logged while scene `scene` was loaded.
  bool logged(const std::string& text, int scene) const;
};

ScriptRun playScript(const std::string& scriptName);

}  // namespace evacvr::test

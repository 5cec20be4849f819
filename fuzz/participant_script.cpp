// Participant scripts: the parser and the description of every step it accepts.
#include <cstdint>

#include "app/ParticipantScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  evacvr::ParticipantScript script;
  std::string error;
  if (!evacvr::parseScript(std::string(reinterpret_cast<const char*>(data), size), script, error))
    return 0;
  for (std::size_t i = 0; i < script.steps.size(); ++i)
    evacvr::describe(script.steps[i], i + 1);
  return 0;
}

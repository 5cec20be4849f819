/*
 * Turns the participant record into indented JSON text, keeping the fields in the order of
 * kRecordTextFields.
 */
#include "Scripts/ParticipantRecord.h"

#include <nlohmann/json.hpp>

namespace evacvr {

std::string recordToJson(const ParticipantRecord& r) {
  nlohmann::ordered_json j;
  for (const auto& f : kRecordTextFields) {
    const Text& v = r.*(f.member);
    j[f.name] = v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
  }
  j["lookat_plan"] = r.lookat_plan;
  // The replace handler swaps invalid UTF-8 for U+FFFD, where the default one would throw.
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace evacvr

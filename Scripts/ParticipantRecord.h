#pragma once
// The participant record: the one state that outlives scene changes. Plain data; "no value" is
// std::nullopt, which is not the empty text. Lives in the application context, one per process.

#include <optional>
#include <string>

namespace evacvr {

using Text = std::optional<std::string>;

struct ParticipantRecord {
  Text ID;
  Text Country;
  Text Language;
  Text VisionDisorder;
  Text Scenario_Selected;
  Text total_time_app;
  Text times_evac_plan_opened;
  Text completed_exit;
  Text Question1_1 = "No";
  Text Question1_2 = "No";
  Text Question1_3 = "No";
  Text Question1_4 = "No";
  Text Question1_5 = "No";
  Text Question1_6 = "No";
  Text Question2;
  Text Question3;
  Text Question4;
  Text lastMenu = "Main";
  Text pathString = "";
  float lookat_plan = 0;
};

// Field names and accessors in record order, for the record file and the form submission.
struct RecordTextField {
  const char* name;
  Text ParticipantRecord::*member;
};
inline constexpr RecordTextField kRecordTextFields[] = {
    {"ID", &ParticipantRecord::ID},
    {"Country", &ParticipantRecord::Country},
    {"Language", &ParticipantRecord::Language},
    {"VisionDisorder", &ParticipantRecord::VisionDisorder},
    {"Scenario_Selected", &ParticipantRecord::Scenario_Selected},
    {"total_time_app", &ParticipantRecord::total_time_app},
    {"times_evac_plan_opened", &ParticipantRecord::times_evac_plan_opened},
    {"completed_exit", &ParticipantRecord::completed_exit},
    {"Question1_1", &ParticipantRecord::Question1_1},
    {"Question1_2", &ParticipantRecord::Question1_2},
    {"Question1_3", &ParticipantRecord::Question1_3},
    {"Question1_4", &ParticipantRecord::Question1_4},
    {"Question1_5", &ParticipantRecord::Question1_5},
    {"Question1_6", &ParticipantRecord::Question1_6},
    {"Question2", &ParticipantRecord::Question2},
    {"Question3", &ParticipantRecord::Question3},
    {"Question4", &ParticipantRecord::Question4},
    {"lastMenu", &ParticipantRecord::lastMenu},
    {"pathString", &ParticipantRecord::pathString},
};

// The record as one JSON object (null for no value).
std::string recordToJson(const ParticipantRecord& r);

}  // namespace evacvr

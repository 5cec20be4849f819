#pragma once
// Everything the database holds about a study, joined per visit: the form row, its visit id,
// its forward state, and the research log of the same visit read into poses, events and the
// visit's summary figures. Logs whose visit has no form row are kept apart (`unmatched`).

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "collector/ResponseStore.h"

namespace collect {

// The scene index of the evacuation, where walks are drawn and measured.
inline constexpr int kEvacuationScene = 2;

struct Pose {
  double t = 0;
  int scene = 0;
  double x = 0, y = 0, z = 0, yaw = 0, pitch = 0;
};

struct LogEvent {
  double t = 0;
  int scene = 0;
  std::string event, detail;
};

struct VisitLog {
  std::string startedAt, appVersion, profile;
  std::vector<Pose> poses;
  std::vector<LogEvent> events;
  std::string end;  // "exit", "timeout" or empty
  std::optional<double> preMovement, timeToExit;
  double distance = 0, planGaze = 0;
  std::string route;
};

struct StudyVisit {
  StoredResponse row;
  std::string visit;                    // empty for a post without Idempotency-Key
  std::optional<ForwardState> forward;  // none: stored while not forwarding
  std::optional<VisitLog> log;
};

struct StudyData {
  std::vector<StudyVisit> visits;  // in the order received
  std::vector<std::string> unmatched;
};

bool loadStudy(const ResponseStore& store, StudyData& study, std::string& error);
// Reads one posted log; lines it does not know are passed over.
VisitLog parseVisitLog(const std::string& body);

// Column of a form field by its record name, or "" when the row has none.
const std::string& fieldOf(const StoredResponse& row, std::string_view column);

}  // namespace collect

/*
 * Joins what the store holds about each response into one study. loadStudy reads responses, visit
 * keys, forward states and research logs, then matches logs to responses by visit id.
 * parseVisitLog splits a log body into lines and readLine sorts each JSON object by its type.
 * Malformed or incomplete lines are tolerated: they are skipped or filled with defaults.
 */
#include "collector/StudyData.h"

#include <nlohmann/json.hpp>

namespace collect {

namespace {

using nlohmann::json;

// A value of the wrong type counts as missing. contains() must come first, because [] on a const
// json object requires the key to exist.
std::optional<double> number(const json& j, const char* key) {
  if (!j.contains(key) || !j[key].is_number()) return std::nullopt;
  return j[key].get<double>();
}

std::string textOf(const json& j, const char* key) {
  return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

void readLine(const json& j, VisitLog& log) {
  const std::string type = textOf(j, "type");
  // The log comes from outside: a scene number out of range is no scene, not a wild cast.
  const double sceneNumber = number(j, "scene").value_or(-1);
  // 2.7 becomes 2, while -0.5, 1001 and a missing scene all become -1.
  const int scene = sceneNumber >= 0 && sceneNumber <= 1000 ? static_cast<int>(sceneNumber) : -1;
  const double t = number(j, "t").value_or(0);
  if (type == "visit") {
    log.startedAt = textOf(j, "started_at");
    log.appVersion = textOf(j, "app_version");
    log.profile = textOf(j, "profile");
  } else if (type == "pose") {
    log.poses.push_back({t, scene, number(j, "x").value_or(0), number(j, "y").value_or(0),
                         number(j, "z").value_or(0), number(j, "yaw").value_or(0),
                         number(j, "pitch").value_or(0)});
  } else if (type == "event") {
    log.events.push_back({t, scene, textOf(j, "event"), textOf(j, "detail")});
  } else if (type == "summary") {
    log.end = textOf(j, "end");
    // These two stay optional because 0 would be a real result; distance and gaze time fall back
    // to 0.
    log.preMovement = number(j, "pre_movement_s");
    log.timeToExit = number(j, "time_to_exit_s");
    log.distance = number(j, "distance_m").value_or(0);
    log.planGaze = number(j, "plan_gaze_s").value_or(0);
    log.route = textOf(j, "route");
  }
}

}  // namespace

VisitLog parseVisitLog(const std::string& body) {
  VisitLog log;
  for (std::size_t from = 0; from < body.size();) {
    // The last line needs no newline: for "a\nb" the ends are 1 and 3, and from moves 0, 2, 4,
    // which ends the loop.
    const std::size_t end = std::min(body.find('\n', from), body.size());
    // The final false turns exceptions off, so a broken or blank line yields a discarded value
    // that fails is_object().
    const auto j = json::parse(body.begin() + static_cast<std::ptrdiff_t>(from),
                               body.begin() + static_cast<std::ptrdiff_t>(end), nullptr, false);
    from = end + 1;
    if (j.is_object()) readLine(j, log);
  }
  return log;
}

const std::string& fieldOf(const StoredResponse& row, std::string_view column) {
  // Static so that the returned reference stays valid for an unknown column. Otherwise the result
  // refers into row and lasts only as long as row does.
  static const std::string kNone;
  const auto i = fieldIndexOfColumn(column);
  return i ? row.values[*i] : kNone;
}

bool loadStudy(const ResponseStore& store, StudyData& study, std::string& error) {
  std::vector<StoredResponse> rows;
  std::map<long long, std::string> keys;
  std::map<long long, ForwardState> forwards;
  std::vector<StoredLog> logs;
  // All reads finish before study is touched, so a failure leaves it unchanged. On success visits
  // are appended to what it already holds.
  if (!store.readAll(rows, error) || !store.readKeys(keys, error) ||
      !store.readForwards(forwards, error) || !store.readLogs(logs, error))
    return false;
  // Points into logs, which must not change while this map is in use. If two logs share a visit
  // id, the later one wins.
  std::map<std::string, const StoredLog*> logOf;
  for (const StoredLog& l : logs)
    logOf[l.visit] = &l;
  for (StoredResponse& row : rows) {
    StudyVisit v;
    if (const auto k = keys.find(row.response); k != keys.end()) v.visit = k->second;
    if (const auto f = forwards.find(row.response); f != forwards.end()) v.forward = f->second;
    // A response without a visit id must not match a log.
    if (const auto l = logOf.find(v.visit); !v.visit.empty() && l != logOf.end()) {
      v.log = parseVisitLog(l->second->body);
      // Matched logs are removed, so what remains after the loop is the unmatched list.
      logOf.erase(l);
    }
    // Moved last because the lookups above still need row.response.
    v.row = std::move(row);
    study.visits.push_back(std::move(v));
  }
  for (const auto& [visit, log] : logOf)
    study.unmatched.push_back(visit);
  return true;
}

}  // namespace collect

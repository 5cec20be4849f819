/*
 * Gathers head poses and events in memory during a visit and turns them into JSON lines at its
 * end. sample() and event() append to two lists in time order; lines() merges them and adds the
 * figures visitFigures() derives from the same lists. finishVisit() hands that text to the outbox
 * and the file, then empties both lists for the next visit. flush() covers a run that ends before
 * a finished visit has reached the file.
 */
#include "Scripts/ResearchLog.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>
#include <nlohmann/json.hpp>

#include "Scripts/Outbox.h"
#include "Scripts/OutboxStorage.h"
#include "Scripts/ParticipantRecord.h"
#include "Scripts/UtcNow.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/render/VisionProfile.h"

#ifndef EVACVR_VERSION
#define EVACVR_VERSION "unknown"
#endif

namespace evacvr {

namespace {

using nlohmann::json;

constexpr const char* kLogContentType = "application/x-ndjson";

// Millimetres and tenths of a degree are all a study can use; shorter lines.
double rounded(double v, double scale) {
  // With scale 1000, 1.23456 becomes 1235 / 1000 = 1.235.
  return std::round(v * scale) / scale;
}

// The result points into `events` and holds only while that vector is unchanged; null when nothing
// matches at or after `from`.
const LogEvent* firstEvent(const std::vector<LogEvent>& events, std::string_view name,
                           double from = -1) {
  for (const LogEvent& e : events)
    if (e.event == name && e.t >= from) return &e;
  return nullptr;
}

// The disorder the evacuation scene shows for a condition (as GameManager chooses it: no
// condition, as after the tutorial, shows the diabetic one), as the vision profiles name it.
std::string disorderOf(const ParticipantRecord& r) {
  if (r.Scenario_Selected == "Normal Vision") return {};
  if (r.Scenario_Selected == "Macular Degeneration") return "macular";
  return "diabetic";
}

// Falls back from the profile's name to the disorder's own when no profiles are installed or they
// have no name for it.
std::string profileOf(engine::App& app, const ParticipantRecord& r) {
  const std::string disorder = disorderOf(r);
  if (disorder.empty()) return "none";
  if (const auto* profiles = app.find<engine::VisionProfiles>()) {
    const std::string name = profiles->nameFor(disorder);
    if (!name.empty()) return name;
  }
  return disorder;
}

json poseLine(const LogPose& p) {
  return {{"type", "pose"},
          {"t", rounded(p.t, 1000)},
          {"scene", p.scene},
          {"x", rounded(p.x, 1000)},
          {"y", rounded(p.y, 1000)},
          {"z", rounded(p.z, 1000)},
          {"yaw", rounded(p.yaw, 10)},
          {"pitch", rounded(p.pitch, 10)}};
}

json eventLine(const LogEvent& e) {
  json j = {{"type", "event"}, {"t", rounded(e.t, 1000)}, {"scene", e.scene}, {"event", e.event}};
  if (!e.detail.empty()) j["detail"] = e.detail;
  return j;
}

// A missing figure is written as null rather than left out, so the summary has the same keys for
// every visit.
void putOptional(json& j, const char* key, const std::optional<double>& v) {
  j[key] = v ? json(rounded(*v, 1000)) : json(nullptr);
}

}  // namespace

VisitFigures visitFigures(const std::vector<LogPose>& poses, const std::vector<LogEvent>& events) {
  VisitFigures f;
  // Glides before the alarm do not count: with glides at 9 and 14.5 s and the alarm at 12 s,
  // preMovement is 2.5.
  const LogEvent* alarm = firstEvent(events, "alarm");
  if (alarm)
    if (const LogEvent* glide = firstEvent(events, "glide", alarm->t))
      f.preMovement = glide->t - alarm->t;
  if (const LogEvent* end = firstEvent(events, "end")) {
    f.end = end->detail;
    // Without an alarm the loop keeps the latest start of the end's scene that is not after the
    // end: starts at 30 and 80 s with an exit at 95 s give 15.
    const LogEvent* from = alarm;
    if (!from)
      for (const LogEvent& e : events)
        if (e.event == "scene_start" && e.scene == end->scene && e.t <= end->t) from = &e;
    if (f.end == "exit" && from) f.timeToExit = end->t - from->t;
  }
  const LogPose* last = nullptr;
  for (const LogPose& p : poses) {
    if (p.scene != kEvacuationScene) {
      // Forgetting the last pose keeps the way between leaving the scene and coming back out of
      // the distance.
      last = nullptr;
      continue;
    }
    // A jump no walk or glide makes between two samples is the time-out's teleport.
    const double step = last ? std::hypot(p.x - last->x, p.z - last->z) : 0;
    // Only the jump is dropped; `last` still moves to its far side. Along x, samples at 0, 0.1, 5
    // and 5.1 m add 0.1 + 0.1 = 0.2 m.
    if (step <= kTeleportMetres) f.distance += step;
    last = &p;
  }
  double gazeFrom = -1;  // < 0: not gazing
  for (const LogEvent& e : events) {
    if (e.event != "plan_gaze") continue;
    // A second start during a gaze is ignored, as is an end without a start: starts at 10 and 11 s
    // and an end at 13 s make 3 s.
    if (e.detail == "start" && gazeFrom < 0) gazeFrom = e.t;
    if (e.detail == "end" && gazeFrom >= 0) {
      f.planGaze += e.t - gazeFrom;
      gazeFrom = -1;
    }
  }
  // A gaze still open is closed at the last pose; max() keeps one that began after that pose from
  // subtracting time.
  if (gazeFrom >= 0 && !poses.empty()) f.planGaze += std::max(0.0, poses.back().t - gazeFrom);
  return f;
}

ResearchLog::ResearchLog(engine::App& app, std::string file)
    : app_(app), file_(std::move(file)), startedAt_(utcNow()) {}

void ResearchLog::event(std::string_view name, std::string detail) {
  events_.push_back(
      {app_.time.time, app_.scenes().currentIndex(), std::string(name), std::move(detail)});
}

void ResearchLog::sample(engine::Scene& scene, const engine::Node* head) {
  // Comes before the check for a head, so a scene without one still gets its start noted.
  if (scene.index() != scene_) {
    scene_ = scene.index();
    event("scene_start");
  }
  // The small tolerance absorbs rounding in the repeated sum of 0.1 s steps, which could otherwise
  // push a due sample to the next frame.
  if (!head || app_.time.time + 1e-9 < nextSample_) return;
  // A long frame takes one sample, not a burst of equal ones.
  nextSample_ = std::max(nextSample_ + kSampleInterval, app_.time.time);
  const glm::vec3 p = head->position();
  const glm::vec3 f = head->forward();
  const float yaw = glm::degrees(std::atan2(f.x, f.z));
  // Rounding can leave f.y slightly outside -1 to 1, where asin() would give NaN.
  const float pitch = glm::degrees(std::asin(std::clamp(f.y, -1.0f, 1.0f)));
  poses_.push_back({app_.time.time, scene.index(), p.x, p.y, p.z, yaw, pitch});
}

std::string ResearchLog::lines(const std::string& visit, const ParticipantRecord& r) const {
  // A visit of the questionnaire alone saw no disorder.
  const bool evacuated = std::any_of(poses_.begin(), poses_.end(),
                                     [](const LogPose& p) { return p.scene == kEvacuationScene; });
  std::string out = json{{"type", "visit"},
                         {"visit", visit},
                         {"started_at", startedAt_},
                         {"app_version", EVACVR_VERSION},
                         {"condition", r.Scenario_Selected.value_or("")},
                         {"profile", evacuated ? profileOf(app_, r) : ""},
                         {"sample_interval_s", kSampleInterval}}
                        .dump() +
                    "\n";
  // Poses and events merged in game-time order; an event follows the sample of its moment.
  std::size_t e = 0;
  // `e` carries on from pose to pose, so each event is written once. Poses at 0.1 and 0.2 s with
  // an event at 0.1 s come out as pose, event, pose; the loop after this one writes events later
  // than the last pose.
  for (const LogPose& p : poses_) {
    for (; e < events_.size() && events_[e].t < p.t; ++e)
      out += eventLine(events_[e]).dump() + "\n";
    out += poseLine(p).dump() + "\n";
  }
  for (; e < events_.size(); ++e)
    out += eventLine(events_[e]).dump() + "\n";
  const VisitFigures f = visitFigures(poses_, events_);
  json summary = {{"type", "summary"},
                  {"end", f.end},
                  {"distance_m", rounded(f.distance, 1000)},
                  {"plan_gaze_s", rounded(f.planGaze, 1000)},
                  {"route", r.pathString.value_or("")}};
  putOptional(summary, "pre_movement_s", f.preMovement);
  putOptional(summary, "time_to_exit_s", f.timeToExit);
  return out + summary.dump() + "\n";
}

bool ResearchLog::writeFile(const std::string& body) {
  std::string error;
  if (writeWholeFile(file_, body, error)) return true;
  app_.log.error("research log: " + error);
  return false;
}

void ResearchLog::finishVisit(const std::string& visit, const ParticipantRecord& record) {
  // Built once, before the lists are cleared, so the outbox and the file get the same text.
  const std::string body = lines(visit, record);
  if (!app_.settings.get("research-url").empty()) {
    if (auto* outbox = app_.find<Outbox>())
      outbox->send(visit, "log", kLogContentType, body);
    else
      app_.log.error("research log: no outbox to send it through; it is not sent");
  }
  // writeFile() stands first so that it runs for each visit. Once true, written_ stays true: a
  // failed write leaves the earlier visit's file in place.
  if (!file_.empty()) written_ = writeFile(body) || written_;
  poses_.clear();
  events_.clear();
  startedAt_ = utcNow();
}

bool ResearchLog::flush(const std::string& visit, const ParticipantRecord& record) {
  // An unfinished visit does not replace a finished one already in the file; having nothing to
  // write counts as success.
  if (file_.empty() || written_) return true;
  return writeFile(lines(visit, record));
}

void installResearchLog(engine::App& app, const std::string& file) {
  if (file.empty() && app.settings.get("research-url").empty()) return;
  app.emplace<ResearchLog>(app, file);
}

void logEvent(engine::App& app, std::string_view name, std::string detail) {
  if (auto* log = app.find<ResearchLog>()) log->event(name, std::move(detail));
}

}  // namespace evacvr

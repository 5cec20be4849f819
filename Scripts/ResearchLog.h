#pragma once
// The visit's research log: where the participant's head is and where it looks, ten times a
// second of game time in every scene with a main camera, and what happened when (spot glides
// and arrivals, trigger contacts, voice lines, the alarm, plan gazes, the scenario's end, the
// questionnaire's answers). At the end of a visit it becomes JSON lines: a "visit" line (the
// visit id that links it to the form post, start time, app version, condition and vision
// profile), the samples and events in game-time order, and a "summary" line of derived figures.
// It goes through the outbox to the "research-url" setting and/or to a file; with neither the
// log is not kept at all.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class App;
class Node;
class Scene;
}  // namespace engine

namespace evacvr {

struct ParticipantRecord;

struct LogPose {
  double t = 0;
  int scene = 0;
  float x = 0, y = 0, z = 0, yaw = 0, pitch = 0;  // metres; degrees, yaw 0 along +z
};

struct LogEvent {
  double t = 0;
  int scene = 0;
  std::string event, detail;
};

struct VisitFigures {
  std::string end;                    // "exit", "timeout" or "" (the scenario did not end)
  std::optional<double> preMovement;  // alarm start to the first glide after it, s
  std::optional<double> timeToExit;   // alarm start to the exit (the scene's start without one)
  double distance = 0;  // walked in the evacuation scene, horizontal, teleports left out, m
  double planGaze = 0;  // s
};

inline constexpr int kEvacuationScene = 2;
inline constexpr double kSampleInterval = 0.1;
// Farther than any glide goes in one sample interval: a move by the time-out, not walked.
inline constexpr double kTeleportMetres = 3;

// The figures a study reports for a visit, from what the log recorded.
VisitFigures visitFigures(const std::vector<LogPose>& poses, const std::vector<LogEvent>& events);

class ResearchLog {
 public:
  // `file` empty: no file is written.
  ResearchLog(engine::App& app, std::string file);

  void event(std::string_view name, std::string detail = {});
  // Takes a sample of `head` when one is due (called every frame); notes each scene's start.
  void sample(engine::Scene& scene, const engine::Node* head);

  // The log of the visit so far as JSON lines.
  std::string lines(const std::string& visit, const ParticipantRecord& record) const;
  // Hands the visit's log over (outbox, file) and starts the next visit's.
  void finishVisit(const std::string& visit, const ParticipantRecord& record);
  // At the end of the run: the file gets a visit that did not reach its end too. The file holds
  // the last visit of the run.
  bool flush(const std::string& visit, const ParticipantRecord& record);

 private:
  bool writeFile(const std::string& body);

  engine::App& app_;
  std::string file_;
  std::string startedAt_;
  std::vector<LogPose> poses_;
  std::vector<LogEvent> events_;
  double nextSample_ = 0;
  int scene_ = -1;
  bool written_ = false;  // the file holds a finished visit of this run
};

// Installs the log when the "research-url" setting or `file` names where it goes (sampling is
// wired by the face, which knows the head).
void installResearchLog(engine::App& app, const std::string& file);
// Records an event in the visit's log; nothing when no log is kept.
void logEvent(engine::App& app, std::string_view name, std::string detail = {});

}  // namespace evacvr

#pragma once
// Plays a participant script against a set-up context, one fixed frame at a time.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ParticipantScript.h"
#include "engine/core/App.h"

namespace evacvr {

struct RunResult {
  int exitCode = 0;     // 0 ran to the end or the app quit itself; 1 a wait timed out or a step
                        // failed; 2 a scene did not load
  std::string message;  // why the run ended early
};

class ScriptRunner {
 public:
  ScriptRunner(engine::App& app, float dt, double maxSeconds)
      : app_(app), dt_(dt), maxSeconds_(maxSeconds) {}
  RunResult run(const ParticipantScript& script);
  // Asked after every frame; true ends the run with exit 0 (the app quit itself).
  void setQuitQuery(std::function<bool()> q) { quitRequested_ = std::move(q); }

 private:
  struct Stop {
    RunResult result;
  };
  // Watches for the one text an "until log" step waits for, logged after the step began. Nothing
  // else is kept: a long run logs far more than any wait needs.
  class LogWatch : public engine::LogSink {
   public:
    void write(const engine::LogEntry& e) override {
      if (wanted_ && e.text == *wanted_) seen_ = true;
    }
    void expect(std::string text) {
      wanted_ = std::move(text);
      seen_ = false;
    }
    void stop() { wanted_.reset(); }
    bool seen() const { return seen_; }

   private:
    std::optional<std::string> wanted_;
    bool seen_ = false;
  };

  void frame();
  void awaitNetwork();
  void runStep(const Step& step, std::size_t number);
  template <std::size_t... Kind>
  void performKind(const Step& step, std::index_sequence<Kind...>);
  void advanceUntil(const std::function<bool()>& done, double timeout, const std::string& what);
  engine::Node& resolve(const std::string& path, const std::string& what);
  void perform(const WaitStep& s);
  void perform(const FramesStep& s);
  void perform(const UntilStep& s);
  void perform(const LookStep& s);
  void perform(const ClickStep& s);
  void perform(const TapStep& s);
  void perform(const HoverStep& s);
  void perform(const TypeStep& s);
  void perform(const CallStep& s);
  void perform(const ActivateStep& s);
  void perform(const ViewerStep& s);
  void perform(const PressStep& s);
  // Moves the pointer onto `target` (UI: the screen pointer; else the gaze) and touches it.
  void pointAt(engine::Node& target, bool touch);

  engine::App& app_;
  float dt_;
  double maxSeconds_;
  std::string stepName_;
  LogWatch* watch_ = nullptr;
  std::function<bool()> quitRequested_;
  // Since when (real time) HTTP requests have been in flight without a pause.
  std::optional<std::chrono::steady_clock::time_point> networkBusySince_;
};

}  // namespace evacvr

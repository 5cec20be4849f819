#pragma once
// A gaze control that acts by its own node's name: questionnaire answers (stored in the record and
// paging through the panels q1..q6) and the few gaze navigation objects that choose a scenario or
// return to the menu. Dwell or click starts the action; a held gaze repeats it every gazeTime.
// An unknown name does nothing.

#include <glm/glm.hpp>
#include <string>

#include "Scripts/DwellTarget.h"
#include "Scripts/ParticipantRecord.h"

namespace evacvr {

class Buttons : public DwellTarget {
 public:
  engine::Node* q1 = nullptr;
  engine::Node* q2 = nullptr;
  engine::Node* q3 = nullptr;
  engine::Node* q4 = nullptr;
  engine::Node* q5 = nullptr;
  engine::Node* q6 = nullptr;

  // A yes/no item shows white while not chosen and grey while chosen.
  static constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr glm::vec4 kGrey{155.0f / 255.0f, 155.0f / 255.0f, 155.0f / 255.0f, 1.0f};
  // Colours closer than this (squared, over r, g, b and a) count as equal.
  static constexpr float kColourTolerance = 9.99999944e-11f;
  static bool sameColour(const glm::vec4& a, const glm::vec4& b);

  // How long "GoToMainMenu" waits before it turns to the closing page.
  static constexpr double kClosingPageDelay = 2.0;

  void update() override;
  void OnGazeEnter() override;
  void OnGazeExit() override;
  void OnGazeClick() override;

  static void describe(engine::TypeBuilder<Buttons>& b);

  struct Action;  // one row of the name table

 private:
  engine::TimedSequence SmoothTeleport();
  static const Action* actionFor(const std::string& name);
  void run(const Action& a);
  void toggleItem(Text ParticipantRecord::*field);
  void logAnswer(Text ParticipantRecord::*field);
  // Panel n (1..6) off, then panel n + 1 on.
  void turnPage(int from);
  engine::Node* panel(int n) const;
};

}  // namespace evacvr

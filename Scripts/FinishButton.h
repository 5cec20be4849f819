#pragma once
// The finish button on the questionnaire's last question page, on the object "GoToMainMenu": hands
// the record to the form sender, plays the closing clip in the participant's language, and when
// the clip has ended loads the scene after submission. On an object with any other name it does
// nothing.
//
// The record is handed over once per button: a gaze held past the dwell, or a click during the
// closing clip, would otherwise post the same visit again as another form response.

#include <vector>

#include "Scripts/DwellTarget.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace evacvr {

class GoogleFormSender;

class FinishButton : public DwellTarget {
 public:
  static constexpr int kAfterSubmissionScene = 4;

  // Closing clip by language: English, Greek, Spanish, German, Portuguese.
  std::vector<engine::AudioClip*> AfterQuestions = std::vector<engine::AudioClip*>(5, nullptr);
  GoogleFormSender* sender = nullptr;
  engine::AudioSource* audioSource = nullptr;  // looked up when first activated

  void start() override;
  void update() override;
  void OnGazeEnter() override;
  void OnGazeExit() override;
  void OnGazeClick() override;

  // Whether this button has handed the record over.
  bool submitted() const { return submitted_; }

  static void describe(engine::TypeBuilder<FinishButton>& b);

 private:
  engine::TimedSequence SmoothTeleport();
  void submit();
  void playClosingClip();
  bool submitted_ = false;
};

}  // namespace evacvr

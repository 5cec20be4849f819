/*
 * Runs the end of the questionnaire from one sequence. A completed dwell, reported by dwellTick in
 * update, and a click both start SmoothTeleport, and submitted_ lets just the first of them
 * through. That run hands the record over, plays the closing clip and asks for the next scene, in
 * that order. A missing sender or AudioSource is logged and its step skipped, so the participant
 * still reaches the next scene.
 */
#include "Scripts/FinishButton.h"

#include <iterator>
#include <string>

#include "Scripts/GoogleFormSender.h"
#include "Scripts/Record.h"
#include "Scripts/VisitId.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/core/SceneManager.h"

namespace evacvr {

namespace {
constexpr const char* kFinishName = "GoToMainMenu";
constexpr std::size_t kLanguageCount = std::size(kLanguages);
}  // namespace

void FinishButton::describe(engine::TypeBuilder<FinishButton>& b) {
  describeDwell(b);
  b.field("AfterQuestions", &FinishButton::AfterQuestions, "AudioClip")
      .field("sender", &FinishButton::sender, "GoogleFormSender");
}

void FinishButton::start() {
  audioSource = node().getComponent<engine::AudioSource>();
  if (AfterQuestions.size() != kLanguageCount)
    app().log.error(describeSelf("FinishButton") + ": AfterQuestions holds " +
                    std::to_string(AfterQuestions.size()) + " clips instead of " +
                    std::to_string(kLanguageCount) + "; a missing language plays no clip");
}

void FinishButton::update() {
  if (dwellTick()) startSequence(SmoothTeleport());
}

void FinishButton::OnGazeEnter() {
  enterGaze();
}

void FinishButton::OnGazeExit() {
  exitGaze();
}

void FinishButton::OnGazeClick() {
  startSequence(SmoothTeleport());
}

engine::TimedSequence FinishButton::SmoothTeleport() {
  if (node().name() != kFinishName || submitted_) {
    co_await engine::NextFrame{};
    co_return;
  }
  // Set before the first co_await, so a click during the clip finds it true. It stays true when
  // submit finds no sender, so there is no second try.
  submitted_ = true;
  submit();
  playClosingClip();
  if (audioSource) {
    co_await engine::NextFrame{};
    co_await engine::While{[this] { return audioSource->isPlaying(); }};
  }
  app().scenes().requestLoad(kAfterSubmissionScene);
  co_await engine::NextFrame{};
}

void FinishButton::submit() {
  if (!sender) {
    app().log.error(describeSelf("FinishButton") +
                    ": sender is not set; the record is not submitted");
    // Returning here also skips endVisit.
    return;
  }
  const ParticipantRecord& r = record(*this);
  // The values go by position, so a new or moved parameter in SendFormData must be matched here.
  sender->SendFormData(r.ID, r.Country, r.Language, r.VisionDisorder, r.Scenario_Selected,
                       r.total_time_app, r.times_evac_plan_opened, r.completed_exit, r.pathString,
                       r.Question1_1, r.Question1_2, r.Question1_3, r.Question1_4, r.Question1_5,
                       r.Question1_6, r.Question2, r.Question3, r.Question4);
  endVisit(app());
}

void FinishButton::playClosingClip() {
  if (!audioSource) {
    app().log.error(describeSelf("FinishButton") +
                    ": no AudioSource on the button; no closing clip is played");
    return;
  }
  const int language = languageIndex(record(*this).Language);
  // With three clips, index 3 fails the size test; a negative index fails first, before the cast
  // could make it huge.
  if (language >= 0 && static_cast<std::size_t>(language) < AfterQuestions.size())
    audioSource->setClip(AfterQuestions[static_cast<std::size_t>(language)]);
  // Otherwise the source keeps whatever clip it holds.
  audioSource->play();
}

}  // namespace evacvr

#pragma once
// The scenario controller of the evacuation scene, on the participant's body. It switches the
// selected disorder's objects on at set-up, runs the whole-second clocks (the evacuation clock that
// shows arrow4, the teleport clock that lights the fires at 180 s and ends the scenario at
// teleport_time), reacts to trigger contacts along the route, speaks the voice lines on its own
// audio source and records the participant's path (as a list for this scene and as the record's
// path text, which outlives the scene).
//
// Clip arrays: FEM entries 0..25 and COL entries 0..3, one array per language. The English first
// time-out line is EN_COL entry 4 (the other languages speak entry 3 there), so the scene gives
// EN_COL a fifth clip. An entry an array does not hold counts as no clip for that step (as if no
// language matched) and is reported once per array and entry.
//
// Ending: the exit sequence and the time-out both write the record, append 999 and load scene 3.
// Whichever starts first owns the ending; an ending sequence started after it does nothing.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Image;
class Node;
class Text;
}  // namespace engine

namespace evacvr {

class GameManager : public engine::Component {
 public:
  using Clips = std::vector<engine::AudioClip*>;
  enum class Family { FEM, COL };

  engine::Text* tel_text = nullptr;
  engine::Image* blackImage = nullptr;
  float fadeDuration = 2.0f;
  int total_time = 0;
  engine::Node* Scenario_Diabetic = nullptr;
  engine::Node* Scenario_BlurDiabetic = nullptr;
  engine::Node* Scenario_Macular = nullptr;
  std::vector<int> arrow_order;
  float current_time = 0.0f;
  int start_evac_timer = 0;
  bool start_evac_timer_bool = false;
  float zero_tel = 0.0f;
  int tel_time = 0;
  bool start_tel_timer = false;
  bool isAudioPlaying = false;
  int times_opened = 0;
  engine::Node* teleport_point = nullptr;
  engine::Node* avatar = nullptr;
  engine::Node* playerCamera = nullptr;
  int teleport_time = 240;
  Clips EN_FEM = Clips(26);
  Clips GR_FEM = Clips(26);
  Clips DE_FEM = Clips(26);
  Clips SPA_FEM = Clips(26);
  Clips POR_FEM = Clips(26);
  Clips EN_COL = Clips(4);
  Clips GR_COL = Clips(4);
  Clips DE_COL = Clips(4);
  Clips SPA_COL = Clips(4);
  Clips POR_COL = Clips(4);
  engine::Node* trigger1 = nullptr;
  engine::Node* trigger2 = nullptr;
  engine::Node* trigger3 = nullptr;
  engine::Node* trigger112_room = nullptr;
  engine::Node* trigger111_room = nullptr;
  engine::AudioSource* voice_source = nullptr;
  engine::Node* alarm_sound = nullptr;
  engine::Node* evac_plan_1 = nullptr;
  engine::Node* arrow4 = nullptr;
  engine::Node* fire2 = nullptr;
  engine::Node* fire3 = nullptr;
  engine::Animator* animator = nullptr;

  void start() override;
  void update() override;
  void onTriggerEnter(engine::Node& other) override;

  void AddArrow(int arrowNumber);
  void PrintAll();

  engine::TimedSequence TeleportAfterDelay();
  engine::TimedSequence FadeInCode();
  engine::TimedSequence FadeOutCode();
  engine::TimedSequence PlayVoiceLine(engine::AudioClip* clip);
  engine::TimedSequence Alarm();
  engine::TimedSequence Point10(engine::AudioSource* source, engine::AudioClip* clip);

  // The clip of `entry` in the family's array for the record's language. False when no language
  // matches; an entry the array does not hold is no clip (null, reported once): that step is
  // silent and the sequence goes on.
  bool pickClip(Family family, int entry, engine::AudioClip*& clip);
  // Whether the exit or the time-out has taken the ending of this scenario.
  bool endingTaken() const { return endingTaken_; }

  static void describe(engine::TypeBuilder<GameManager>& b);

 private:
  struct TriggerRow;
  // The row of the trigger table that names `name`, or nullptr.
  static const TriggerRow* findRow(const std::string& name);

  void switchDisorder();
  void tickClocks();
  // Starts a trigger line through the voice-line gate.
  void speakFem(int entry);
  // Sets the voice source's clip by the language rule (keeping it when nothing is picked), plays.
  void playOnVoice(Family family, int entry);
  bool voicePlaying() const;
  void writeEnding(const char* completedExit);
  void logVoice(const engine::AudioSource* source);
  void moveToTeleportPoint();
  engine::TimedSequence fade(float from, float to, const char* doneMessage);

  void rowAlarm(const TriggerRow& row);
  void rowCorridor(const TriggerRow& row);
  void rowPlan(const TriggerRow& row);
  void rowSpeak(const TriggerRow& row);
  void rowExit(const TriggerRow& row);

  int lastTelTime_ = 0;
  bool endingTaken_ = false;
  std::set<std::pair<std::string, int>> reportedMissing_;
};

}  // namespace evacvr

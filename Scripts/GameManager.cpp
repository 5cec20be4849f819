/*
 * Runs the evacuation scene: trigger entries drive voice lines, scene objects and the
 * participant's record, while update keeps the clocks in whole seconds. onTriggerEnter looks the
 * object's name up in a table, adds the row's number to the path and calls the row's action, which
 * may start a sequence. Alarm starts the countdown that tickClocks follows. Two sequences end the
 * run, Point10 at the exit and TeleportAfterDelay when the countdown is up; endingTaken_ lets
 * through whichever begins first. The voice goes through one AudioSource, so the sequences wait
 * for it to fall silent between their lines.
 */
#include "Scripts/GameManager.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <string>

#include "Scripts/Record.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Device.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace evacvr {

using engine::AudioClip;
using engine::AudioSource;
using engine::TimedSequence;

namespace {

constexpr int kFiresAt = 180;
constexpr int kEnglish = 0;

void setActive(engine::Node* n, bool on) {
  if (n) n->setActive(on);
}

struct ClipArray {
  const char* name;
  GameManager::Clips GameManager::*member;
};

// Indexed by languageIndex: English, Greek, Spanish, German, Portuguese.
constexpr ClipArray kFem[] = {{"EN_FEM", &GameManager::EN_FEM},
                              {"GR_FEM", &GameManager::GR_FEM},
                              {"SPA_FEM", &GameManager::SPA_FEM},
                              {"DE_FEM", &GameManager::DE_FEM},
                              {"POR_FEM", &GameManager::POR_FEM}};
// Needs the same order and length as kFem, because arrayFor uses one index for both.
constexpr ClipArray kCol[] = {{"EN_COL", &GameManager::EN_COL},
                              {"GR_COL", &GameManager::GR_COL},
                              {"SPA_COL", &GameManager::SPA_COL},
                              {"DE_COL", &GameManager::DE_COL},
                              {"POR_COL", &GameManager::POR_COL}};

}  // namespace

// One line of the trigger table: which names it answers to, what it adds to the path and which
// method carries it out. The action receives its own row, so one method such as rowSpeak can serve
// many triggers.
struct GameManager::TriggerRow {
  const char* name;
  const char* otherName;  // a second name sharing the row, or nullptr
  int pathNumber;
  int femEntry;  // the line the row speaks; unused by the alarm and exit rows
  void (GameManager::*action)(const TriggerRow&);
};

const GameManager::TriggerRow* GameManager::findRow(const std::string& name) {
  // The table is static, so the pointer returned stays good after the call. Path numbers do not
  // always follow the names: Trigger111 records 2, Trigger35 records 135, and Trigger27 shares
  // Trigger26's row and so records 26. Keep these numbers when renaming a trigger, since they end
  // up in pathString.
  static constexpr TriggerRow kRows[] = {
      {"Trigger1", nullptr, 1, -1, &GameManager::rowAlarm},
      {"Trigger111", nullptr, 2, 1, &GameManager::rowCorridor},
      {"Trigger112", nullptr, 3, 2, &GameManager::rowPlan},
      {"Trigger12", nullptr, 12, 4, &GameManager::rowSpeak},
      {"Trigger13", nullptr, 13, 5, &GameManager::rowSpeak},
      {"Trigger14", nullptr, 14, 6, &GameManager::rowSpeak},
      {"Trigger5", nullptr, 5, 7, &GameManager::rowSpeak},
      {"Trigger4", nullptr, 4, 8, &GameManager::rowSpeak},
      {"Trigger7", nullptr, 7, 9, &GameManager::rowSpeak},
      {"Trigger9", nullptr, 9, 10, &GameManager::rowSpeak},
      {"Trigger24", nullptr, 24, 12, &GameManager::rowSpeak},
      {"Trigger25", nullptr, 25, 13, &GameManager::rowSpeak},
      {"Trigger32", nullptr, 32, 14, &GameManager::rowSpeak},
      {"Trigger35", nullptr, 135, 15, &GameManager::rowSpeak},
      {"Trigger26", "Trigger27", 26, 16, &GameManager::rowSpeak},
      {"Trigger33", nullptr, 33, 17, &GameManager::rowSpeak},
      {"Trigger34", nullptr, 34, 18, &GameManager::rowSpeak},
      {"Trigger30", nullptr, 30, 19, &GameManager::rowSpeak},
      {"Trigger29", nullptr, 29, 20, &GameManager::rowSpeak},
      {"Trigger21", nullptr, 21, 21, &GameManager::rowSpeak},
      {"Trigger6", "Trigger19", 6, 19, &GameManager::rowSpeak},
      {"Trigger18", nullptr, 18, 23, &GameManager::rowSpeak},
      {"Trigger16", nullptr, 16, 24, &GameManager::rowSpeak},
      {"Trigger10", nullptr, 10, -1, &GameManager::rowExit},
  };
  for (const TriggerRow& row : kRows)
    if (name == row.name || (row.otherName && name == row.otherName)) return &row;
  return nullptr;
}

// Set-up and clocks ------------------------------------------------------------------------------

void GameManager::start() {
  if (engine::Device* d = engine::device(app()))
    d->setSleepTimeout(engine::SleepTimeout::NeverSleep);
  voice_source = node().getComponent<AudioSource>();
  if (!voice_source) app().log.error("GameManager: no AudioSource on " + node().path());
  switchDisorder();
}

void GameManager::switchDisorder() {
  Text& scenario = record(*this).Scenario_Selected;
  // The tutorial leads here with no condition chosen, and the rule below then shows diabetic
  // retinopathy: record that, so the reflection walk and the posted record match what was seen.
  if (!scenario) {
    scenario = "Diabetic Retinopathy";
    app().log.info("No scenario chosen; showing and recording Diabetic Retinopathy");
  }
  // Every branch sets all three objects, so what the scene left active does not matter.
  if (scenario == "Macular Degeneration") {
    setActive(Scenario_Diabetic, false);
    setActive(Scenario_BlurDiabetic, false);
    setActive(Scenario_Macular, true);
  } else if (scenario == "Normal Vision") {
    setActive(Scenario_Diabetic, false);
    setActive(Scenario_BlurDiabetic, false);
    setActive(Scenario_Macular, false);
  } else {  // "Diabetic Retinopathy", and any other text or none
    setActive(Scenario_Macular, false);
    setActive(Scenario_Diabetic, true);
    setActive(Scenario_BlurDiabetic, true);
  }
}

void GameManager::update() {
  tickClocks();
}

void GameManager::tickClocks() {
  // The tolerance lifts a time just under a whole second, so that rounding in the game time does
  // not make the clock read one second low.
  total_time = static_cast<int>(std::floor(app().time.time + engine::kTimeTolerance));
  if (start_evac_timer_bool) start_evac_timer = total_time - static_cast<int>(current_time);
  // In whole seconds this first holds at 6: with current_time 40 it is false at total_time 45 and
  // true at 46. The timer then keeps its value, and arrow4 is set active again on later updates.
  if (start_evac_timer > 5) {
    start_evac_timer_bool = false;
    setActive(arrow4, true);
  }
  if (start_tel_timer) {
    tel_time = total_time - static_cast<int>(zero_tel);
    if (tel_text) tel_text->text = " TELEPORT TIMER :  " + std::to_string(tel_time);
  }
  // A long frame may step over a whole second; the crossing still counts.
  const bool firesSteppedOver = lastTelTime_ < kFiresAt && tel_time > kFiresAt;
  // A jump from 179 to 182 is caught by the second test; at 180 the first test holds on each
  // update of that second, so the calls repeat.
  if (tel_time == kFiresAt || firesSteppedOver) {
    setActive(fire2, true);
    setActive(fire3, true);
  }
  // Clearing the flag first stops the countdown, so the sequence is started once and tel_time
  // stands still.
  if (start_tel_timer && tel_time >= teleport_time) {
    start_tel_timer = false;
    startSequence(TeleportAfterDelay());
  }
  lastTelTime_ = tel_time;
}

// Clips
// --------------------------------------------------------------------------------------------

const GameManager::Clips* GameManager::arrayFor(Family family, int language,
                                                const char*& name) const {
  // language must be a valid index; pickClip turns away negative ones before it calls this.
  const ClipArray& a = (family == Family::FEM ? kFem : kCol)[language];
  name = a.name;
  return &(this->*a.member);
}

// The result tells the caller what to do with the source: false means no language matched and the
// clip it holds should stay, true means clip is the one to set, and a null one stands for silence.
bool GameManager::pickClip(Family family, int entry, AudioClip*& clip) {
  const int language = languageIndex(record(*this).Language);
  if (language < 0) return false;
  const char* name = nullptr;
  const Clips& clips = *arrayFor(family, language, name);
  if (entry < 0 || static_cast<std::size_t>(entry) >= clips.size()) {
    // No clip at all: that step is silent, the sequence goes on.
    if (reportedMissing_.emplace(name, entry).second)
      app().log.error(std::string(name) + " has no entry " + std::to_string(entry));
    clip = nullptr;
    return true;
  }
  clip = clips[static_cast<std::size_t>(entry)];
  return true;
}

bool GameManager::voicePlaying() const {
  return voice_source && voice_source->isPlaying();
}

// Takes over the voice at once, without looking at isAudioPlaying; callers that must not cut a
// line short wait on voicePlaying first.
void GameManager::playOnVoice(Family family, int entry) {
  if (!voice_source) return;
  AudioClip* clip = nullptr;
  if (pickClip(family, entry, clip)) voice_source->setClip(clip);
  voice_source->play();
}

void GameManager::speakFem(int entry) {
  AudioClip* clip = nullptr;
  // A line asked for while another is being spoken is dropped, not queued. Unlike playOnVoice,
  // this stays silent when no language matches or the clip is null, so the source's old clip is
  // not replayed.
  if (isAudioPlaying || !pickClip(Family::FEM, entry, clip) || !clip) return;
  startSequence(PlayVoiceLine(clip));
}

// Trigger script
// -----------------------------------------------------------------------------------

void GameManager::onTriggerEnter(engine::Node& other) {
  // Counted by tag, apart from the table, so an object can raise the count, match a row, or both.
  // writeEnding stores the count as times_evac_plan_opened.
  if (other.tag == "Info") ++times_opened;
  if (const TriggerRow* row = findRow(other.name())) {
    // Added before the action, so the path holds the entry even if its line is dropped, and the
    // exit's 10 comes before the 999 that Point10 adds.
    AddArrow(row->pathNumber);
    (this->*row->action)(*row);
  }
  app().log.info("Entered Trigger!");
}

void GameManager::rowAlarm(const TriggerRow&) {
  startSequence(Alarm());
}

void GameManager::rowCorridor(const TriggerRow& row) {
  speakFem(row.femEntry);
  setActive(trigger2, false);
}

void GameManager::rowPlan(const TriggerRow& row) {
  speakFem(row.femEntry);
  setActive(evac_plan_1, true);
  // tickClocks counts from current_time while the flag is set, so the two have to be set together.
  start_evac_timer_bool = true;
  current_time = static_cast<float>(total_time);
  setActive(trigger3, false);
}

void GameManager::rowSpeak(const TriggerRow& row) {
  speakFem(row.femEntry);
}

void GameManager::rowExit(const TriggerRow&) {
  AudioClip* clip = nullptr;
  if (pickClip(Family::COL, 0, clip)) startSequence(Point10(voice_source, clip));
}

// Path
// ---------------------------------------------------------------------------------------------

void GameManager::AddArrow(int arrowNumber) {
  // Keeps the path twice: as numbers in this object and as text in the record. Entering 1, 2 and 3
  // gives "1-2-3"; an unset or empty text takes the number with no dash in front.
  arrow_order.push_back(arrowNumber);
  const std::string n = std::to_string(arrowNumber);
  app().log.info("Added: " + n);
  Text& path = record(*this).pathString;
  path = (!path || path->empty()) ? n : *path + "-" + n;
  app().log.info("Updated Path: " + *path);
}

void GameManager::PrintAll() {
  app().log.info("Full arrow order:");
  for (std::size_t i = 0; i < arrow_order.size(); ++i)
    app().log.info(std::to_string(i + 1) + ": " + std::to_string(arrow_order[i]));
}

// Sequences
// ----------------------------------------------------------------------------------------

void GameManager::writeEnding(const char* completedExit) {
  ParticipantRecord& r = record(*this);
  r.completed_exit = completedExit;
  r.total_time_app = std::to_string(total_time);
  r.times_evac_plan_opened = std::to_string(times_opened);
}

void GameManager::moveToTeleportPoint() {
  if (!teleport_point || !avatar || !playerCamera) {
    app().log.error("GameManager: teleport_point, avatar or playerCamera is not set");
    return;
  }
  glm::vec3 target = teleport_point->position();
  // Keeping the avatar's own height means the marker's height is ignored; the marker itself is
  // moved to the resulting point.
  target.y = avatar->position().y;
  teleport_point->setPosition(target);
  // Has to be taken before the avatar moves. Avatar (1, 0, 2) with camera (1, 1.6, 2) gives (0,
  // 1.6, 0), so a target of (10, 0, 5) puts the camera at (10, 1.6, 5).
  const glm::vec3 offset = playerCamera->position() - avatar->position();
  avatar->setPosition(target);
  playerCamera->setPosition(target + offset);
  avatar->setRotation(teleport_point->rotation());
  playerCamera->setRotation(teleport_point->rotation());
}

TimedSequence GameManager::TeleportAfterDelay() {
  // Point10 tests the same flag. It is set before the first wait, so reaching the exit while these
  // lines play cannot start the other ending.
  if (endingTaken_) co_return;
  endingTaken_ = true;
  // Written before the waits, so the recorded time is when the countdown ran out, without the
  // closing lines.
  writeEnding("no");
  AddArrow(999);
  co_await engine::While{[this] { return voicePlaying(); }};

  if (animator) animator->setBool("isWalking", false);
  startSequence(FadeInCode());
  const bool english = languageIndex(record(*this).Language) == kEnglish;
  playOnVoice(Family::COL, english ? 4 : 3);
  co_await engine::While{[this] { return voicePlaying(); }};

  app().log.info("Time's up! Teleporting...");
  startSequence(FadeOutCode());
  // Moves in the step that starts the fade-out, so the jump falls at the dark end of the fade.
  moveToTeleportPoint();
  playOnVoice(Family::COL, 1);
  co_await engine::While{[this] { return voicePlaying(); }};

  playOnVoice(Family::FEM, 25);
  co_await engine::While{[this] { return voicePlaying(); }};

  playOnVoice(Family::COL, 2);
  co_await engine::While{[this] { return voicePlaying(); }};

  app().scenes().requestLoad(3);
}

TimedSequence GameManager::fade(float from, float to, const char* doneMessage) {
  engine::Elapsed elapsed;
  const glm::vec3 rgb = blackImage ? glm::vec3(blackImage->color) : glm::vec3(0.0f);
  auto apply = [this, rgb](float alpha) {
    if (blackImage) blackImage->color = glm::vec4(rgb, alpha);
  };
  while (!elapsed.reached(fadeDuration)) {
    elapsed.add(app().time.deltaTime);
    // For a fade from 1 to 0, a quarter of the way gives 1 + (0 - 1) * 0.25 = 0.75.
    apply(from + (to - from) * elapsed.fraction(fadeDuration));
    co_await engine::NextFrame{};
  }
  apply(to);
  app().log.info(doneMessage);
}

// It is the black image that fades in, so this darkens the view and FadeOutCode clears it.
TimedSequence GameManager::FadeInCode() {
  return fade(0.0f, 1.0f, "Fade-in complete!");
}

TimedSequence GameManager::FadeOutCode() {
  return fade(1.0f, 0.0f, "Fade-out complete!");
}

TimedSequence GameManager::PlayVoiceLine(AudioClip* clip) {
  // speakFem reads this flag and drops new lines until the source falls silent; a way out that did
  // not clear it would leave the trigger lines mute.
  isAudioPlaying = true;
  if (voice_source) {
    voice_source->setClip(clip);
    voice_source->play();
  }
  co_await engine::While{[this] { return voicePlaying(); }};
  isAudioPlaying = false;
}

TimedSequence GameManager::Alarm() {
  playOnVoice(Family::FEM, 0);
  co_await engine::While{[this] { return voicePlaying(); }};
  co_await engine::Seconds{5};
  if (alarm_sound) {
    if (auto* siren = alarm_sound->getComponent<AudioSource>()) siren->play();
  }
  setActive(trigger112_room, true);
  setActive(trigger111_room, true);
  // The countdown starts here, after the line and the five seconds, not at the trigger. Flag and
  // zero point are set in the same step, so tickClocks does not see one without the other.
  start_tel_timer = true;
  zero_tel = static_cast<float>(total_time);
  setActive(trigger1, false);
}

TimedSequence GameManager::Point10(AudioSource* source, AudioClip* clip) {
  if (endingTaken_) co_return;
  endingTaken_ = true;
  AddArrow(999);
  writeEnding("yes");
  if (source) {
    source->setClip(clip);
    source->play();
  }
  co_await engine::While{[source] { return source && source->isPlaying(); }};

  AudioClip* next = nullptr;
  if (source) {
    // A missing entry sets a null clip, so the exit line is not heard twice.
    if (pickClip(Family::FEM, 11, next)) source->setClip(next);
    source->play();
  }
  co_await engine::While{[source] { return source && source->isPlaying(); }};
  co_await engine::Seconds{3};

  startSequence(FadeInCode());
  app().scenes().requestLoad(3);
}

// Registry
// -----------------------------------------------------------------------------------------

void GameManager::describe(engine::TypeBuilder<GameManager>& b) {
  // Runtime values such as tel_time and arrow_order are registered beside the settings.
  // voice_source is registered too, though start() replaces it with the object's own AudioSource,
  // or null if there is none.
  b.field("tel_text", &GameManager::tel_text, "Text")
      .field("blackImage", &GameManager::blackImage, "Image")
      .field("fadeDuration", &GameManager::fadeDuration)
      .field("total_time", &GameManager::total_time)
      .field("Scenario_Diabetic", &GameManager::Scenario_Diabetic)
      .field("Scenario_BlurDiabetic", &GameManager::Scenario_BlurDiabetic)
      .field("Scenario_Macular", &GameManager::Scenario_Macular)
      .field("arrow_order", &GameManager::arrow_order)
      .field("current_time", &GameManager::current_time)
      .field("start_evac_timer", &GameManager::start_evac_timer)
      .field("start_evac_timer_bool", &GameManager::start_evac_timer_bool)
      .field("zero_tel", &GameManager::zero_tel)
      .field("tel_time", &GameManager::tel_time)
      .field("start_tel_timer", &GameManager::start_tel_timer)
      .field("isAudioPlaying", &GameManager::isAudioPlaying)
      .field("times_opened", &GameManager::times_opened)
      .field("teleport_point", &GameManager::teleport_point)
      .field("avatar", &GameManager::avatar)
      .field("playerCamera", &GameManager::playerCamera)
      .field("teleport_time", &GameManager::teleport_time);
  b.field("EN_FEM", &GameManager::EN_FEM, "AudioClip")
      .field("GR_FEM", &GameManager::GR_FEM, "AudioClip")
      .field("DE_FEM", &GameManager::DE_FEM, "AudioClip")
      .field("SPA_FEM", &GameManager::SPA_FEM, "AudioClip")
      .field("POR_FEM", &GameManager::POR_FEM, "AudioClip")
      .field("EN_COL", &GameManager::EN_COL, "AudioClip")
      .field("GR_COL", &GameManager::GR_COL, "AudioClip")
      .field("DE_COL", &GameManager::DE_COL, "AudioClip")
      .field("SPA_COL", &GameManager::SPA_COL, "AudioClip")
      .field("POR_COL", &GameManager::POR_COL, "AudioClip");
  b.field("trigger1", &GameManager::trigger1)
      .field("trigger2", &GameManager::trigger2)
      .field("trigger3", &GameManager::trigger3)
      .field("trigger112_room", &GameManager::trigger112_room)
      .field("trigger111_room", &GameManager::trigger111_room)
      .field("voice_source", &GameManager::voice_source, "AudioSource")
      .field("alarm_sound", &GameManager::alarm_sound)
      .field("evac_plan_1", &GameManager::evac_plan_1)
      .field("arrow4", &GameManager::arrow4)
      .field("fire2", &GameManager::fire2)
      .field("fire3", &GameManager::fire3)
      .field("animator", &GameManager::animator, "Animator")
      .operation("PrintAll", &GameManager::PrintAll);
}

}  // namespace evacvr

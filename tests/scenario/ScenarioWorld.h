#pragma once
// A small evacuation scene built in code: the controller on the participant's body with its voice
// source, every object it refers to, and synthetic clips whose ids name their array and entry
// ("GR_FEM/4"). Scene table: 0, 1 and 3 are empty, 2 is the scenario, loaded first. Frames last
// 0.25 s so game time and clip ends fall on exact values.

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Scripts/GameManager.h"
#include "Scripts/Record.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/World.h"

namespace evacvr::test {

// Notes every start of playback on its node's audio source: (game time, clip id). A looping
// clip that wraps exactly onto its start would count again; the tests keep siren runs short.
class PlayJournal : public engine::Component {
 public:
  struct Play {
    double time;
    std::string clip;
  };
  std::vector<Play>* plays = nullptr;

  void lateUpdate() override {
    auto* s = node().getComponent<engine::AudioSource>();
    // A source played this frame has not moved yet.
    if (s && s->isPlaying() && s->time() == 0.0)
      plays->push_back({app().time.time, s->clip ? s->clip->id : "none"});
  }
};

struct ScenarioWorld {
  static constexpr double kFemLength = 1.0;
  static constexpr double kColLength = 2.0;

  std::deque<engine::AudioClip> clips;  // outlive the scene
  engine::AudioClip* held = nullptr;    // the clip the voice source holds when the scene starts
  engine::AudioClip* siren = nullptr;
  std::vector<PlayJournal::Play> voicePlays;
  std::vector<PlayJournal::Play> sirenPlays;
  World w{0.25f};

  GameManager* gm = nullptr;
  engine::AudioSource* voice = nullptr;
  engine::Node* avatar = nullptr;
  engine::Node* camera = nullptr;
  engine::Node* teleportPoint = nullptr;
  std::vector<engine::Node*> pending;

  explicit ScenarioWorld(std::optional<std::string> language = "English",
                         std::optional<std::string> scenario = "Normal Vision") {
    record(w.app).Language = std::move(language);
    record(w.app).Scenario_Selected = std::move(scenario);
    held = &clip("held", 1.0);
    siren = &clip("siren", 4.0);
    auto empty = [](engine::Scene&) {};
    w.useSceneBuilders({empty, empty, [this](engine::Scene& s) { build(s); }, empty}, 2);
    w.app.hooks.install(engine::FrameSlot::Drivers, [this](engine::Scene&) {
      for (engine::Node* n : std::exchange(pending, {}))
        gm->onTriggerEnter(*n);
    });
  }

  engine::AudioClip& clip(const std::string& id, double seconds) {
    clips.push_back(engine::AudioClip::makeSilent(seconds));
    clips.back().id = id;
    return clips.back();
  }

  GameManager::Clips array(const std::string& name, int entries, double seconds) {
    GameManager::Clips out;
    for (int i = 0; i < entries; ++i)
      out.push_back(&clip(name + "/" + std::to_string(i), seconds));
    return out;
  }

  engine::Node& object(engine::Scene& s, const std::string& name, bool active) {
    engine::Node& n = s.createNode(name);
    n.setActive(active);
    return n;
  }

  void build(engine::Scene& s) {
    engine::Node& body = s.createNode("GameManager");
    voice = &body.addComponent<engine::AudioSource>();
    voice->clip = held;
    body.addComponent<PlayJournal>().plays = &voicePlays;
    gm = &body.addComponent<GameManager>();
    gm->tel_text = &s.createNode("tel_text").addComponent<engine::Text>();
    gm->blackImage = &s.createNode("blackImage").addComponent<engine::Image>();
    gm->blackImage->color = {0.1f, 0.2f, 0.3f, 0.0f};
    gm->Scenario_Diabetic = &object(s, "Scenario_Diabetic", true);
    gm->Scenario_BlurDiabetic = &object(s, "Scenario_BlurDiabetic", true);
    gm->Scenario_Macular = &object(s, "Scenario_Macular", true);
    teleportPoint = gm->teleport_point = &object(s, "teleport_point", true);
    teleportPoint->setPosition({10.0f, 5.0f, 20.0f});
    teleportPoint->setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    avatar = gm->avatar = &object(s, "avatar", true);
    avatar->setPosition({1.0f, 0.5f, 2.0f});
    gm->animator = &avatar->addComponent<engine::Animator>();
    gm->animator->setBool("isWalking", true);
    camera = gm->playerCamera = &object(s, "playerCamera", true);
    camera->setPosition({1.0f, 2.1f, 2.5f});
    gm->EN_FEM = array("EN_FEM", 26, kFemLength);
    gm->GR_FEM = array("GR_FEM", 26, kFemLength);
    gm->DE_FEM = array("DE_FEM", 26, kFemLength);
    gm->SPA_FEM = array("SPA_FEM", 26, kFemLength);
    gm->POR_FEM = array("POR_FEM", 26, kFemLength);
    gm->EN_COL = array("EN_COL", 5, kColLength);
    gm->GR_COL = array("GR_COL", 4, kColLength);
    gm->DE_COL = array("DE_COL", 4, kColLength);
    gm->SPA_COL = array("SPA_COL", 4, kColLength);
    gm->POR_COL = array("POR_COL", 4, kColLength);
    gm->trigger1 = &object(s, "trigger1", true);
    gm->trigger2 = &object(s, "trigger2", true);
    gm->trigger3 = &object(s, "trigger3", true);
    gm->trigger112_room = &object(s, "trigger112_room", false);
    gm->trigger111_room = &object(s, "trigger111_room", false);
    gm->alarm_sound = &object(s, "alarm_sound", true);
    auto& alarm = gm->alarm_sound->addComponent<engine::AudioSource>();
    alarm.clip = siren;
    alarm.loop = true;
    gm->alarm_sound->addComponent<PlayJournal>().plays = &sirenPlays;
    gm->evac_plan_1 = &object(s, "evac_plan_1", false);
    gm->arrow4 = &object(s, "arrow4", false);
    gm->fire2 = &object(s, "fire2", false);
    gm->fire3 = &object(s, "fire3", false);
  }

  // A body the controller meets, by name and tag.
  engine::Node& other(const std::string& name, const std::string& tag = "") {
    engine::Node& n = w.node(name);
    n.tag = tag;
    return n;
  }
  // Contacts are delivered early in the next frame, where physics would report them.
  void queue(const std::string& name, const std::string& tag = "") {
    pending.push_back(&other(name, tag));
  }
  void contact(const std::string& name, const std::string& tag = "") {
    queue(name, tag);
    w.frames(1);
  }

  bool inScenario() { return w.app.scenes().currentIndex() == 2; }
  // Runs frames until the scene changes or `seconds` pass; true if scene 3 was loaded.
  bool runToScene3(double seconds = 60) {
    w.runUntil([&] { return !inScenario(); }, seconds);
    return w.app.scenes().currentIndex() == 3;
  }
  // Starts the teleport clock so that the next frame reads `reading`.
  void setTeleportClock(int reading) {
    gm->start_tel_timer = true;
    const int nextTotal = static_cast<int>(w.app.time.time + w.dt);
    gm->zero_tel = static_cast<float>(nextTotal - reading);
  }
  std::vector<std::string> spokenSince(std::size_t from) const {
    std::vector<std::string> out;
    for (std::size_t i = from; i < voicePlays.size(); ++i)
      out.push_back(voicePlays[i].clip);
    return out;
  }
  int countLogged(const std::string& text) const {
    int n = 0;
    for (const auto& t : w.logTexts())
      n += t == text ? 1 : 0;
    return n;
  }
};

}  // namespace evacvr::test

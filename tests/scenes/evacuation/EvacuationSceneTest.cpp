// The real evacuation scene (scene 2) loaded in-process: its references and clips, the named
// trigger volumes, the reach of the gaze-teleport spots through the building, the disorder
// overlays; and the two participant scripts played by the built binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <queue>
#include <set>
#include <sstream>

#include "Scripts/GameManager.h"
#include "Scripts/GazeTeleport.h"
#include "Scripts/GlaucomaOverlay.h"
#include "Scripts/Record.h"
#include "Scripts/VoiceLines.h"
#include "app/AppSetup.h"
#include "app/VisionSetup.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Raycast.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/VisionEffect.h"
#include "engine/ui/Image.h"
#include "tests/support/Process.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptRun.h"
#include "tests/support/World.h"

using evacvr::test::runProcess;
using evacvr::test::TempDir;
using evacvr::test::World;

namespace {

constexpr int kEvacuation = 2;
constexpr float kEye = 1.6f;
constexpr float kBodyHalf = 0.25f;  // half the body's footprint

// Trigger volumes the controller recognises, with the path number each records.
const std::map<std::string, int> kTriggers = {
    {"Trigger1", 1},   {"Trigger111", 2}, {"Trigger112", 3}, {"Trigger12", 12},  {"Trigger13", 13},
    {"Trigger14", 14}, {"Trigger5", 5},   {"Trigger4", 4},   {"Trigger7", 7},    {"Trigger9", 9},
    {"Trigger24", 24}, {"Trigger25", 25}, {"Trigger32", 32}, {"Trigger35", 135}, {"Trigger26", 26},
    {"Trigger27", 26}, {"Trigger33", 33}, {"Trigger34", 34}, {"Trigger30", 30},  {"Trigger29", 29},
    {"Trigger21", 21}, {"Trigger6", 6},   {"Trigger19", 6},  {"Trigger18", 18},  {"Trigger16", 16},
    {"Trigger10", 10}};

struct EvacuationWorld : evacvr::test::SceneWorld {
  explicit EvacuationWorld(std::optional<std::string> scenario = "Normal Vision",
                           std::optional<std::string> language = "English")
      : SceneWorld(kEvacuation, std::move(scenario), std::move(language)) {}
  evacvr::GameManager& manager() {
    return *named("GameManager").getComponent<evacvr::GameManager>();
  }
};

// ---------------------------------------------------------------------------------------------
// References and clips

TEST(EvacuationScene, EveryControllerReferenceIsSet) {
  EvacuationWorld w;
  evacvr::GameManager& gm = w.manager();
  const engine::TypeInfo* type = w.app.registry.of<evacvr::GameManager>();
  ASSERT_TRUE(type);
  for (const engine::FieldInfo& f : type->fields) {
    if (f.isArray) continue;
    const void* stored = nullptr;
    if (f.kind == engine::FieldKind::NodeRef || f.kind == engine::FieldKind::ComponentRef)
      std::memcpy(&stored, f.address(gm), sizeof stored);
    else
      continue;
    EXPECT_TRUE(stored) << f.name << " is not set";
  }
  // The voice is the body's own source, and the body is what the time-out moves.
  EXPECT_EQ(gm.voice_source, w.named("GameManager").getComponent<engine::AudioSource>());
  EXPECT_EQ(gm.playerCamera, &w.named("Head"));
  EXPECT_EQ(gm.avatar, &w.named("Rig")) << "the time-out moves what the glides move";
  EXPECT_EQ(w.named("Head").tag, "MainCamera");
  EXPECT_TRUE(w.named("alarm_sound").getComponent<engine::AudioSource>()->loop);
  EXPECT_EQ(w.named("alarm_sound").getComponent<engine::AudioSource>()->clip->id, "sfx/siren");
}

// The plan on the wall, and the plan lit up for gazing, read in the participant's language; so
// does a later visit in another language.
TEST(EvacuationScene, ThePlanIsDrawnInTheParticipantsLanguage) {
  const std::pair<const char*, const char*> cases[] = {{"Greek", "evac_plan_el"},
                                                       {"English", "evac_plan"},
                                                       {"Portuguese", "evac_plan_pt"},
                                                       {"German", "evac_plan_de"}};
  for (const auto& [language, picture] : cases) {
    EvacuationWorld w("Normal Vision", language);
    for (const char* name : {"Picture", "evac_plan_1"}) {
      auto* mesh = w.named(name).getComponent<engine::MeshRenderer>();
      ASSERT_TRUE(mesh && mesh->material && mesh->material->mainTexture) << name;
      EXPECT_EQ(mesh->material->mainTexture->id, picture) << language << " " << name;
    }
  }
}

TEST(EvacuationScene, ClipArraysHoldEveryEntryTheStepsReadInEachLanguage) {
  EvacuationWorld w;
  evacvr::GameManager& gm = w.manager();
  const struct {
    const char* code;
    const evacvr::GameManager::Clips& fem;
    const evacvr::GameManager::Clips& col;
  } languages[] = {{"en", gm.EN_FEM, gm.EN_COL},
                   {"el", gm.GR_FEM, gm.GR_COL},
                   {"es", gm.SPA_FEM, gm.SPA_COL},
                   {"de", gm.DE_FEM, gm.DE_COL},
                   {"pt", gm.POR_FEM, gm.POR_COL}};
  auto expectClip = [](const evacvr::GameManager::Clips& clips, std::size_t entry,
                       const std::string& id) {
    ASSERT_LT(entry, clips.size()) << id;
    ASSERT_TRUE(clips[entry]) << id;
    EXPECT_EQ(clips[entry]->id, id);
    EXPECT_GT(clips[entry]->length(), 0.5) << id << " is (nearly) silent";
  };
  for (const auto& l : languages) {
    const std::string base = std::string("voice/") + l.code + "/";
    for (std::size_t i = 0; i < 26; ++i) {
      char id[8];
      std::snprintf(id, sizeof id, "fem%02zu", i);
      expectClip(l.fem, i, base + id);
    }
    for (std::size_t i = 0; i < 4; ++i)
      expectClip(l.col, i, base + "col" + std::to_string(i));
  }
  // The English first time-out line.
  expectClip(gm.EN_COL, 4, "voice/en/col4");

  // Each step picks its clip in the record's language.
  evacvr::record(w.app).Language = "German";
  engine::AudioClip* clip = nullptr;
  ASSERT_TRUE(gm.pickClip(evacvr::GameManager::Family::FEM, 25, clip));
  EXPECT_EQ(clip->id, "voice/de/fem25");
  evacvr::record(w.app).Language = "English";
  ASSERT_TRUE(gm.pickClip(evacvr::GameManager::Family::COL, 4, clip));
  EXPECT_EQ(clip->id, "voice/en/col4");

  auto* info = w.named("Info1").getComponent<engine::AudioSource>();
  ASSERT_TRUE(info && info->clip);
  EXPECT_EQ(info->clip->id, "voice/en/info1");
}

// ---------------------------------------------------------------------------------------------
// Trigger volumes

TEST(EvacuationScene, EveryTriggerOfTheTableExistsOnceAsATriggerVolumeTheGazePassesThrough) {
  EvacuationWorld w;
  for (const auto& [name, number] : kTriggers) {
    SCOPED_TRACE(name);
    auto found = w.scene().findAllNamed(name);
    ASSERT_EQ(found.size(), 1u);
    engine::Node& n = *found.front();
    auto* box = n.getComponent<engine::BoxCollider>();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(n.layer, engine::kIgnoreRaycastLayer);
    ASSERT_TRUE(n.getComponent<evacvr::VoiceLines>());
    EXPECT_EQ(n.getComponent<evacvr::VoiceLines>()->trigger_number, number);
  }
  evacvr::GameManager& gm = w.manager();
  EXPECT_EQ(gm.trigger1, &w.named("Trigger1"));
  EXPECT_EQ(gm.trigger2, &w.named("Trigger111"));
  EXPECT_EQ(gm.trigger3, &w.named("Trigger112"));
  // The corridor volumes wait in their rooms until the siren sounds.
  EXPECT_EQ(w.named("Trigger111").parent(), gm.trigger111_room);
  EXPECT_EQ(w.named("Trigger112").parent(), gm.trigger112_room);
  EXPECT_FALSE(gm.trigger111_room->activeInHierarchy());
  EXPECT_FALSE(gm.trigger112_room->activeInHierarchy());
  // Plan consultations are counted by a body standing in front of the plan.
  int info = 0;
  w.scene().forEachNode([&](engine::Node& n) { info += n.tag == "Info" ? 1 : 0; });
  EXPECT_GE(info, 1);
}

// ---------------------------------------------------------------------------------------------
// Reach of the spots

struct Spot {
  engine::Node* node;
  glm::vec3 at;
};

std::vector<Spot> spotsOf(EvacuationWorld& w) {
  std::vector<Spot> spots;
  for (auto* t : w.scene().findComponents<evacvr::GazeTeleport>())
    spots.push_back({&t->node(), t->node().position()});
  return spots;
}

// Whether the gaze from an eye at `eye` reaches `target` first (walls, fires and other spots hide).
bool sees(EvacuationWorld& w, glm::vec3 eye, const Spot& target) {
  const glm::vec3 d = target.at - eye;
  auto hit = engine::raycast(w.scene(), eye, d, 10.0f);
  return hit && hit->node == target.node;
}

// The body's footprint swept from a to b meets the box's footprint (x/z plane).
bool sweepMeets(glm::vec3 a, glm::vec3 b, const engine::Node& volume) {
  const auto* box = volume.getComponent<engine::BoxCollider>();
  const glm::vec3 c = volume.position() + box->center;
  const glm::vec3 half = box->size * volume.lossyScale() * 0.5f + glm::vec3(kBodyHalf);
  float t0 = 0, t1 = 1;
  for (int axis : {0, 2}) {
    const float p = a[axis], dp = b[axis] - a[axis];
    const float lo = c[axis] - half[axis], hi = c[axis] + half[axis];
    if (std::abs(dp) < 1e-6f) {
      if (p < lo || p > hi) return false;
      continue;
    }
    float u0 = (lo - p) / dp, u1 = (hi - p) / dp;
    if (u0 > u1) std::swap(u0, u1);
    t0 = std::max(t0, u0);
    t1 = std::min(t1, u1);
  }
  return t0 <= t1;
}

TEST(EvacuationScene, SpotsChainFromTheStartToTheExitAndEveryTriggerLiesOnAGlide) {
  EvacuationWorld w;
  // Rooms are switched on so their volumes count like the others.
  w.manager().trigger111_room->setActive(true);
  w.manager().trigger112_room->setActive(true);
  const std::vector<Spot> spots = spotsOf(w);
  ASSERT_GE(spots.size(), 40u);
  const glm::vec3 eye(0, kEye, 0);
  const glm::vec3 start = w.named("Rig").position();

  std::vector<std::vector<int>> next(spots.size());
  for (std::size_t i = 0; i < spots.size(); ++i)
    for (std::size_t j = 0; j < spots.size(); ++j)
      if (i != j && sees(w, spots[i].at + eye, spots[j])) next[i].push_back(static_cast<int>(j));

  std::vector<bool> reached(spots.size(), false);
  std::queue<int> open;
  for (std::size_t j = 0; j < spots.size(); ++j)
    if (sees(w, start + eye, spots[j])) {
      reached[j] = true;
      open.push(static_cast<int>(j));
    }
  while (!open.empty()) {
    const int i = open.front();
    open.pop();
    for (int j : next[i])
      if (!reached[j]) reached[j] = true, open.push(j);
  }
  for (std::size_t i = 0; i < spots.size(); ++i) {
    EXPECT_TRUE(reached[i]) << spots[i].node->name() << " cannot be reached from the start";
    EXPECT_FALSE(next[i].empty()) << spots[i].node->name() << " sees no other spot within 10 m";
  }

  // Every trigger volume is met by the start or by a glide between two reachable spots.
  for (const auto& [name, number] : kTriggers) {
    const engine::Node& volume = w.named(name);
    bool met = sweepMeets(start, start, volume);
    for (std::size_t i = 0; i < spots.size() && !met; ++i)
      for (int j : next[i])
        if (reached[i] && sweepMeets(spots[i].at, spots[static_cast<std::size_t>(j)].at, volume))
          met = true;
    EXPECT_TRUE(met) << name << " is met by no glide";
  }
  EXPECT_TRUE(sweepMeets(start, start, w.named("Trigger1"))) << "the alarm starts at once";
}

TEST(EvacuationScene, FiresHideTheSpotsBehindThem) {
  EvacuationWorld w;
  const glm::vec3 eye(0, kEye, 0);
  const struct {
    const char* fire;
    const char* from;
    const char* to;
  } cases[] = {{"fire2", "Arrow49", "Arrow50"}, {"fire3", "Arrow71", "Arrow72"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fire);
    const Spot to{&w.named(c.to), w.named(c.to).position()};
    const glm::vec3 from = w.named(c.from).position() + eye;
    EXPECT_TRUE(sees(w, from, to)) << "open before the fire";
    w.named(c.fire).setActive(true);
    auto hit = engine::raycast(w.scene(), from, to.at - from, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node, &w.named(c.fire));
  }
}

// ---------------------------------------------------------------------------------------------
// Disorder overlays

TEST(EvacuationScene, TheSelectedDisorderIsSeenThroughTheEyes) {
  const struct {
    std::optional<std::string> scenario;
    bool diabetic, blur, macular;
  } cases[] = {{"Diabetic Retinopathy", true, true, false},
               {"Macular Degeneration", false, false, true},
               {"Normal Vision", false, false, false},
               {std::nullopt, true, true, false}};  // arrived from the tutorial
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario.value_or("(none)"));
    EvacuationWorld w(c.scenario);
    // The record names the condition shown, which the reflection walk then shows too.
    EXPECT_EQ(evacvr::record(w.app).Scenario_Selected, c.scenario.value_or("Diabetic Retinopathy"));
    std::string error;
    ASSERT_TRUE(evacvr::loadVisionProfiles(w.app, evacvr::defaultPaths().visionDir, error))
        << error;
    evacvr::GameManager& gm = w.manager();
    EXPECT_EQ(gm.Scenario_Diabetic->activeInHierarchy(), c.diabetic);
    EXPECT_EQ(gm.Scenario_BlurDiabetic->activeInHierarchy(), c.blur);
    EXPECT_EQ(gm.Scenario_Macular->activeInHierarchy(), c.macular);
    const std::pair<engine::Node*, const char*> objects[] = {{gm.Scenario_Diabetic, "diabetic"},
                                                             {gm.Scenario_BlurDiabetic, "diabetic"},
                                                             {gm.Scenario_Macular, "macular"}};
    for (const auto& [node, disorder] : objects) {
      auto* effect = node->getComponent<engine::VisionEffect>();
      ASSERT_TRUE(effect) << node->name();
      EXPECT_EQ(effect->disorder, disorder) << node->name();
      EXPECT_TRUE(effect->aspects()) << node->name();
    }
    // Between them the two diabetic objects bring the whole profile, each a part of it.
    const unsigned spots = *gm.Scenario_Diabetic->getComponent<engine::VisionEffect>()->aspects();
    const unsigned blur =
        *gm.Scenario_BlurDiabetic->getComponent<engine::VisionEffect>()->aspects();
    EXPECT_EQ(spots & blur, 0u);
    EXPECT_TRUE(blur & engine::kAspectBlur);
    EXPECT_TRUE(spots & engine::kAspectPatches);

    std::vector<std::string> problems;
    const auto seen =
        engine::visionFrame(w.scene(), w.app.find<engine::VisionProfiles>(), problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(seen.has_value(), c.diabetic || c.macular);
    if (seen) {
      const engine::EyeVision& left = seen->eyes[0];
      EXPECT_EQ(left.patches.empty(), !c.diabetic);
      EXPECT_EQ(left.scotoma.radius > 0, c.macular);
      EXPECT_GT(left.blurSigma, 0.0f);
    }
    // The glaucoma overlay waits, as authored, for a researcher to switch it on; it has no
    // picture, as its effect is drawn on the eyes.
    engine::Node& glaucoma = w.named("Glaucoma");
    EXPECT_FALSE(glaucoma.activeInHierarchy());
    EXPECT_FALSE(glaucoma.getComponent<evacvr::GlaucomaOverlay>()->glaucomaSprite);
    EXPECT_EQ(gm.blackImage->color.a, 0.0f) << "the view starts clear";
    EXPECT_FALSE(gm.blackImage->raycastTarget);
  }
}

// ---------------------------------------------------------------------------------------------
// Participant scripts, from the menu

using evacvr::test::ScriptRun;

ScriptRun play(const std::string& script) {
  return evacvr::test::playScript(script);
}

std::vector<int> pathOf(const nlohmann::json& record) {
  std::vector<int> out;
  std::istringstream in(record["pathString"].get<std::string>());
  for (std::string part; std::getline(in, part, '-');)
    out.push_back(std::stoi(part));
  return out;
}

TEST(EvacuationScripts, GlidingFromTheStartThroughThePlanReachesTheExit) {
  ScriptRun run = play("scenario-exit.json");
  // Exit 0: every step ran, the last waiting until the reflection walk (scene 3) was loaded.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.record["completed_exit"], "yes");
  EXPECT_EQ(run.record["Scenario_Selected"], "Diabetic Retinopathy");
  EXPECT_GE(std::stoi(run.record["times_evac_plan_opened"].get<std::string>()), 1);
  EXPECT_GT(run.record["lookat_plan"].get<double>(), 1.0);
  const std::vector<int> path = pathOf(run.record);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.back(), 999);
  // Alarm, plan and exit, in that order, and the correct corridor on the way.
  std::vector<int> route;
  for (int n : path)
    if (n < 40 || n == 999) route.push_back(n);
  EXPECT_EQ(route, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 9, 10, 999}));
  EXPECT_EQ(std::count(path.begin(), path.end(), 999), 1);
  // The gaze pointer and the gaze ray both see each spot: a look is still one entry.
  std::set<std::pair<int, std::string>> entries;
  for (const auto& e : run.log) {
    const std::string text = e["text"];
    if (text.rfind("Added: ", 0) != 0) continue;
    EXPECT_TRUE(entries.emplace(e["frame"].get<int>(), text).second)
        << text << " twice in frame " << e["frame"];
  }
}

TEST(EvacuationScripts, ATouchOnASpotGlidesAtOnce) {
  // Each spot is touched and left after 1.6 s, before its 2 s dwell could have moved anyone.
  ScriptRun run = play("touch-spots.json");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string path = run.record["pathString"];
  EXPECT_EQ(path.rfind("1-41-44-2-45-3", 0), 0u) << path;
}

TEST(EvacuationScripts, AGlideAfterTheTimeOutLandsOnItsSpot) {
  // After the time-out's jump a touch on the spot in the exit door, then a look at the sky.
  ScriptRun run = play("timeout-glide.json");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.record["pathString"], "1-999-83-10") << "the exit trigger lies on that spot";
}

TEST(EvacuationScripts, AfterGlidingToAnInfoPointTheNextSpotIsStillSeen) {
  // Scenario3, the spots 41 and 44, a dwell on Info1, then the spot 45 and the plan.
  ScriptRun run = play("info-point.json");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string path = run.record["pathString"];
  EXPECT_NE(path.find("-2-45-3"), std::string::npos) << path;
}

TEST(EvacuationScripts, StandingStillRunsIntoTheTimeOut) {
  // The script runs at 10 frames a second: the participant stands still for four minutes of game
  // time, and frames are what a sanitizer build pays for.
  ScriptRun run = play("scenario-timeout.json");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.record["completed_exit"], "no");
  EXPECT_EQ(run.record["Scenario_Selected"], "Macular Degeneration");
  EXPECT_EQ(run.record["pathString"], "1-999");
  // The alarm's end plus the whole time-out: the record holds the game time of the deadline.
  EXPECT_GE(std::stoi(run.record["total_time_app"].get<std::string>()), 240);
  bool teleported = false;
  for (const auto& e : run.log)
    if (e["text"] == "Time's up! Teleporting...") teleported = e["scene"] == kEvacuation;
  EXPECT_TRUE(teleported);
}

}  // namespace

// The spoken tutorial: the wait for the VR runtime, the timed introduction, the trigger cues and
// the scene change at the end.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Scripts/Record.h"
#include "Scripts/Tutorial.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/vr/HeadlessVrRuntime.h"
#include "engine/vr/VrRuntime.h"
#include "tests/support/World.h"
#include "tests/walk/WalkWorld.h"

using engine::Node;
using evacvr::Tutorial;
using evacvr::test::PlayJournal;

namespace {

// Drives the Tutorial component in a three-scene world and checks which clip starts when, which
// objects appear and when the next scene is asked for. Two inputs move the tutorial: startVr()
// lets the timed introduction begin, which leads to point one, and cue() delivers a trigger name
// that starts the second spot or the closing. Some tests leave startVr() out so that cues alone
// act, and one uses colliders and physics steps in place of cue(). The journal, the log and the
// scene index hold the results.
constexpr double kClip = 1.0;

// Scene table: 0 and 2 are empty, 1 is the tutorial room (loaded first). Frames last 0.25 s so
// clip ends and waits fall on exact times. Cues are delivered inside a frame (platform step), as
// contacts are.
struct TutorialWorld {
  // Declared before w and so destroyed after it: the voice points at these clips, and the journal
  // writes to plays while the world exists.
  evacvr::test::ClipStore store;
  std::vector<PlayJournal::Play> plays;
  std::vector<std::string> cues;
  evacvr::test::World w{0.25f};
  Tutorial* tutorial = nullptr;
  engine::AudioSource* voice = nullptr;
  engine::MeshRenderer* mesh = nullptr;
  Node* point1 = nullptr;
  Node* point2 = nullptr;
  // Entry 0 is the introduction, 1 the first spot, 2 the second spot, 3 and 4 the closing. A
  // smaller count leaves the later steps without clips.
  int clipsPerArray = 5;

  explicit TutorialWorld(std::optional<std::string> language, int entries = 5)
      : clipsPerArray(entries) {
    evacvr::record(w.app).Language = std::move(language);
    auto empty = [](engine::Scene&) {};
    w.useSceneBuilders({empty, [this](engine::Scene& s) { build(s); }, empty}, 1);
    w.app.hooks.install(engine::FrameSlot::Drivers, [this](engine::Scene&) {
      // The exchange empties the queue before the first call, so a cue is delivered in one frame
      // only and a name added meanwhile waits for the next.
      for (const std::string& name : std::exchange(cues, {})) {
        Node& other = w.node(name);
        tutorial->onTriggerEnter(other);
      }
    });
  }

  void build(engine::Scene& s) {
    Node& body = s.createNode("Tutorial");
    voice = &body.addComponent<engine::AudioSource>();
    mesh = &body.addComponent<engine::MeshRenderer>();
    body.addComponent<PlayJournal>().plays = &plays;
    tutorial = &body.addComponent<Tutorial>();
    point1 = tutorial->point1 = &s.createNode("point1");
    point2 = tutorial->point2 = &s.createNode("point2");
    point1->setActive(false);
    point2->setActive(false);
    tutorial->EN_FEM_TUT = store.array("EN_FEM_TUT", clipsPerArray, kClip);
    tutorial->GR_TUT = store.array("GR_TUT", clipsPerArray, kClip);
    tutorial->SPA_TUT = store.array("SPA_TUT", clipsPerArray, kClip);
    tutorial->DE_TUT = store.array("DE_TUT", clipsPerArray, kClip);
    tutorial->POR_TUT = store.array("POR_TUT", clipsPerArray, kClip);
  }

  void startVr() {
    // The cast relies on the test App using the headless runtime. The tutorial waits for a running
    // runtime, so a test that skips startVr() gets no introduction.
    auto* vr = static_cast<engine::HeadlessVrRuntime*>(engine::vrRuntime(w.app));
    vr->initializeLoader();
    vr->startSubsystems();
  }
  // Returns after the frame that delivered the cue, so its effects can be checked at once.
  void cue(const std::string& name) {
    cues.push_back(name);
    w.frames(1);
  }
  std::vector<std::string> clipIds() const {
    std::vector<std::string> out;
    for (const auto& p : plays)
      out.push_back(p.clip);
    return out;
  }
  double logTime(const std::string& text) const {
    for (const auto& e : w.logEntries())
      if (e.text == text) return e.time;
    // No frame has a negative time, so a missing message fails the comparison with an expected
    // time.
    return -1;
  }
};

TEST(Tutorial, IntroductionFiveSecondsAfterTheRuntimeRunsThenPointOneTenSecondsAfterItEnds) {
  TutorialWorld t("German");
  t.w.runFor(7);  // the runtime takes its time to start
  EXPECT_TRUE(t.plays.empty());

  t.startVr();
  // With the clock at 7 s the runtime is seen at 7.25, the introduction plays at 12.25 and ends at
  // 13.25, and point one follows at 23.25, inside the 20 s run below.
  const double seen = t.w.app.time.time + 0.25;  // the first check after the start
  t.w.runFor(20);

  ASSERT_GE(t.plays.size(), 2u);
  EXPECT_EQ(t.plays[0].clip, "DE_TUT/0");
  EXPECT_DOUBLE_EQ(t.plays[0].time, seen + 5);
  const double introEnd = seen + 5 + kClip;
  EXPECT_DOUBLE_EQ(t.logTime("Clip finished! Starting15-second timer..."), introEnd);
  EXPECT_DOUBLE_EQ(t.logTime("10 seconds have passed after audio ended!"), introEnd + 10);
  EXPECT_EQ(t.plays[1].clip, "DE_TUT/1");
  EXPECT_DOUBLE_EQ(t.plays[1].time, introEnd + 10);
  EXPECT_TRUE(t.point1->activeSelf());
  EXPECT_FALSE(t.point2->activeSelf());
}

TEST(Tutorial, PointOneAppearsExactlyWithTheFirstSpotClip) {
  TutorialWorld t("Portuguese");
  t.startVr();
  t.w.runUntil([&] { return t.w.logged("Clip finished! Starting15-second timer..."); });
  const double end = t.w.app.time.time;
  // Stops one frame short of the 10 s. The 1e-9 absorbs rounding in the sum, which could otherwise
  // let one frame too many run.
  t.w.runUntil([&] { return t.w.app.time.time + 1e-9 >= end + 10 - 0.25; });
  EXPECT_FALSE(t.point1->activeSelf()) << "a frame before the 10 s are up";
  t.w.frames(1);
  EXPECT_TRUE(t.point1->activeSelf());
  EXPECT_EQ(t.voice->clip->id, "POR_TUT/1");
  EXPECT_TRUE(t.voice->isPlaying());
}

TEST(Tutorial, EachLanguagePicksItsArray) {
  const std::pair<const char*, const char*> cases[] = {{"English", "EN_FEM_TUT/0"},
                                                       {"Greek", "GR_TUT/0"},
                                                       {"Spanish", "SPA_TUT/0"},
                                                       {"German", "DE_TUT/0"},
                                                       {"Portuguese", "POR_TUT/0"}};
  for (const auto& [language, clip] : cases) {
    TutorialWorld t(language);
    t.startVr();
    // The introduction starts a little over 5 s in and the next clip is more than 10 s further on,
    // so 6 s catch exactly one clip.
    t.w.runFor(6);
    EXPECT_EQ(t.clipIds(), std::vector<std::string>{clip}) << language;
  }
}

TEST(Tutorial, TriggerCuesPlayTheirStepsTwiceAndOutOfOrder) {
  TutorialWorld t("English");  // the runtime never starts: only cues drive the tutorial
  t.w.frames(1);
  t.cue("Tut2");
  EXPECT_EQ(t.voice->clip->id, "EN_FEM_TUT/3");
  t.w.runFor(kClip);
  EXPECT_EQ(t.voice->clip->id, "EN_FEM_TUT/4");
  EXPECT_FALSE(t.w.app.scenes().requestedLoad());
  t.cue("Trigger1");  // cuts the second closing clip off
  EXPECT_TRUE(t.point2->activeSelf());
  t.w.runFor(0.5);
  t.cue("Trigger1");
  EXPECT_EQ(t.clipIds(), (std::vector<std::string>{"EN_FEM_TUT/3", "EN_FEM_TUT/4", "EN_FEM_TUT/2",
                                                   "EN_FEM_TUT/2"}));
  // The two contacts are 0.75 s apart, so a clip that simply went on would stand at 0.75.
  EXPECT_EQ(t.voice->time(), 0.0) << "the second contact plays entry 2 from the start";

  // The closing sequence waits for whatever the voice plays, then loads the scenario.
  t.w.runUntil([&] { return t.w.app.scenes().currentIndex() != 1; }, 5);
  EXPECT_EQ(t.w.app.scenes().currentIndex(), 2);
}

TEST(Tutorial, ClosingLoadsTheScenarioWhenTheSecondClosingClipEnds) {
  TutorialWorld t("Spanish");
  t.w.frames(1);
  t.cue("Tut2");
  const double start = t.w.app.time.time;
  std::optional<double> requested;
  // Notes the first frame with a load pending. The scene index changes only after the request, so
  // it would not give the exact time.
  t.w.app.hooks.install(engine::FrameSlot::Output, [&](engine::Scene&) {
    if (!requested && t.w.app.scenes().requestedLoad()) requested = t.w.app.time.time;
  });
  t.w.runFor(3);
  EXPECT_EQ(t.w.app.scenes().currentIndex(), 2);
  ASSERT_TRUE(requested);
  EXPECT_DOUBLE_EQ(*requested, start + 2 * kClip);
}

TEST(Tutorial, CuesMatchTheWholeNameExactly) {
  TutorialWorld t("English");
  t.w.frames(1);
  // Longer, shorter, differently cased and padded forms of the two names; a prefix match or one
  // blind to case would let some through.
  for (const char* name : {"Trigger10", "Trigger", "trigger1", "TRIGGER1", "Trigger1 ", "Tut20",
                           "tut2", "TUT2", "Tut"})
    t.cue(name);
  t.w.runFor(3);
  EXPECT_TRUE(t.plays.empty());
  EXPECT_FALSE(t.point2->activeSelf());
  EXPECT_EQ(t.w.app.scenes().currentIndex(), 1);
}

TEST(Tutorial, NoMatchingLanguageStartsNothing) {
  for (std::optional<std::string> language :
       {std::optional<std::string>("english"), std::optional<std::string>()}) {
    TutorialWorld t(language);
    t.startVr();
    // Well past the 16 s or so in which the introduction and point one would have come.
    t.w.runFor(30);
    // Cues start nothing either: unlike a missing array entry, an unmatched language leaves even
    // point two hidden.
    t.cue("Trigger1");
    t.cue("Tut2");
    t.w.runFor(5);
    EXPECT_TRUE(t.plays.empty());
    EXPECT_FALSE(t.w.logged("Clip finished! Starting15-second timer..."));
    EXPECT_FALSE(t.point1->activeSelf());
    EXPECT_FALSE(t.point2->activeSelf());
    EXPECT_EQ(t.w.app.scenes().currentIndex(), 1);
  }
}

TEST(Tutorial, ABodyNamedTut2StayingHidesTheMeshForGood) {
  TutorialWorld t("English");
  t.w.dt = 0.02f;  // one physics step per frame
  Node& self = t.tutorial->node();
  self.addComponent<engine::BoxCollider>().isTrigger = true;
  // Places the body 5 units off, clear of the trigger, so that moving it to the origin later is
  // what begins the contact.
  auto body = [&](const char* name) -> Node& {
    Node& n = t.w.node(name);
    n.setPosition({5, 0, 0});
    n.addComponent<engine::SphereCollider>().radius = 0.2f;
    n.addComponent<engine::Rigidbody>();
    return n;
  };
  Node& other = body("Trigger1");
  Node& tut2 = body("Tut2");
  t.w.frames(1);

  other.setPosition({0, 0, 0});
  t.w.frames(3);
  EXPECT_TRUE(t.mesh->enabled()) << "only Tut2 hides it";
  tut2.setPosition({0, 0, 0});
  t.w.frames(1);
  EXPECT_TRUE(t.mesh->enabled()) << "entering alone hides nothing";
  // The first physics step reports the entry and the next one the stay. Hiding hangs on the stay,
  // so it comes one frame later.
  t.w.frames(1);
  EXPECT_FALSE(t.mesh->enabled());
  tut2.setPosition({5, 0, 0});
  other.setPosition({5, 0, 0});
  t.w.frames(5);
  EXPECT_FALSE(t.mesh->enabled()) << "nothing shows it again";
  // Only 7 frames of 0.02 s have passed since Tut2 moved in, so the voice still holds the first
  // closing clip.
  EXPECT_EQ(t.voice->clip->id, "EN_FEM_TUT/3") << "the real contact started the closing step";
}

TEST(Tutorial, ShortClipArraysGoOnSilentlyAndAreReportedOnce) {
  TutorialWorld t("Greek", 2);  // holds the introduction and the first spot only
  t.w.frames(1);
  t.cue("Trigger1");
  t.cue("Trigger1");
  EXPECT_TRUE(t.point2->activeSelf()) << "the step runs without its clip";
  EXPECT_FALSE(t.voice->isPlaying());
  t.cue("Tut2");
  // A missing clip takes no time, so the closing passes entries 3 and 4 without the usual 2 s.
  t.w.frames(2);
  EXPECT_EQ(t.w.app.scenes().currentIndex(), 2) << "the closing step still ends the tutorial";
  EXPECT_EQ(t.w.logTexts(),
            (std::vector<std::string>{
                "Tutorial on Tutorial: GR_TUT has no entry 2; that step goes on silently",
                "Tutorial on Tutorial: GR_TUT has no entry 3; that step goes on silently",
                "Tutorial on Tutorial: GR_TUT has no entry 4; that step goes on silently"}));
}

}  // namespace

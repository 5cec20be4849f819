// The finish button: the record handed to the form sender, the closing clip, the scene after it.
#include "Scripts/FinishButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Scripts/GoogleFormSender.h"
#include "Scripts/ParticipantRecord.h"
#include "Scripts/Record.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/net/HttpClient.h"
#include "tests/forms/Exchange.h"
#include "tests/net/LoopbackServer.h"
#include "tests/support/World.h"

namespace {

using evacvr::FinishButton;
using evacvr::GoogleFormSender;
using evacvr::ParticipantRecord;
using evacvr::test::LoopbackServer;
using evacvr::test::World;

// Runs a FinishButton in a small simulated world against a loopback HTTP server and checks the
// posted body, the chosen closing clip and the scene change. The fixture starts the server before
// it stores the form address in the settings, and make() then adds a sender, a voice source and a
// button to the current scene. A test fills the record, calls make(), triggers the gaze and steps
// frames. The world's clock moves by kDt a frame while the HTTP exchange runs in real time, so a
// test that reads the server's requests first waits for the exchange to end.
constexpr float kDt = 0.1f;

struct Finish : testing::Test {
  Finish() : world(kDt) {
    server.post("/formResponse", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("ok", "text/html");
    });
    server.start();
    world.app.settings.set("form-url", server.url("/formResponse"));
    // Five scenes with nothing in them, starting at index 0, so that index 4 exists as the scene
    // to leave for.
    world.useSceneBuilders(std::vector<std::function<void(engine::Scene&)>>(5, [](auto&) {}), 0);
    // Clip i lasts i + 1 seconds, so the length alone tells which one plays: index 3 runs for 4 s.
    for (int i = 0; i < 5; ++i)
      clips.push_back(engine::AudioClip::makeSilent(1.0 + i, 8000));
  }

  // The button with its voice source (holding `held`, if any) and a sender elsewhere in the scene.
  FinishButton& make(const std::string& name = "GoToMainMenu", engine::AudioClip* held = nullptr) {
    sender = &world.node("FormSender").addComponent<GoogleFormSender>();
    engine::Node& n = world.node(name);
    source = &n.addComponent<engine::AudioSource>();
    source->setClip(held);
    auto& b = n.addComponent<FinishButton>();
    // The button gets addresses into clips, so the vector must not grow after this point; a
    // reallocation would leave them dangling.
    for (std::size_t i = 0; i < clips.size(); ++i)
      b.AfterQuestions[i] = &clips[i];
    b.sender = sender;
    world.frames(1);
    return b;
  }
  // The exchange finished in real time within two frames, so the clip is still playing and the
  // sender's wait sees the answer.
  bool settle() {
    world.frames(1);
    // The result is kept across the second frame so that the caller can assert that the exchange
    // really ended.
    const bool idle = world.app.get<engine::HttpClient>().waitAll(20);
    world.frames(1);
    return idle;
  }
  int scene() { return world.app.scenes().currentIndex(); }
  ParticipantRecord& record() { return evacvr::record(world.app); }

  World world;
  std::vector<engine::AudioClip> clips;  // 1 s .. 5 s, English .. Portuguese
  // sender and source point at components of the scene that make() last filled. They do not own
  // them, and they must not be used once that scene has been replaced.
  GoogleFormSender* sender = nullptr;
  engine::AudioSource* source = nullptr;
  LoopbackServer server;
};

// Question1_2, Question1_3 and Question1_5 are left untouched here and are still expected in the
// body as No.
TEST_F(Finish, HandsTheEighteenFieldsToTheSenderInRecordOrder) {
  ParticipantRecord& r = record();
  r.ID = "P 7";
  r.Country = "Spain";
  r.Language = "Spanish";
  r.VisionDisorder = "No";
  r.Scenario_Selected = "Normal Vision";
  r.total_time_app = "201";
  r.times_evac_plan_opened = "3";
  r.completed_exit = "no";
  r.pathString = "4-5-999";
  r.Question1_1 = "Yes";
  r.Question1_4 = "Yes";
  r.Question1_6 = "Yes";
  r.Question2 = "Agree";
  r.Question3 = "Strongly Disagree";
  r.Question4 = "Disagree";
  r.lastMenu = "Scenarios";  // neither of these two is sent
  r.lookat_plan = 12.5f;
  make().OnGazeClick();
  ASSERT_TRUE(settle());

  const auto got = server.received();
  ASSERT_EQ(got.size(), 1u);
  // Comparing the whole body as one text pins the order of the fields and their encoding together:
  // "P 7" has to arrive as "P+7", while the hyphens of "4-5-999" stay as they are.
  EXPECT_EQ(got[0].body,
            "entry.598977343=P+7&entry.2008028507=Spain&entry.1998724549=Spanish"
            "&entry.1356317921=No&entry.1173285622=Normal+Vision&entry.1860170674=201"
            "&entry.865910385=3&entry.685945055=no&entry.1518484810=4-5-999"
            "&entry.1874571162=Yes&entry.1190141348=No&entry.2062686786=No"
            "&entry.421117457=Yes&entry.731860767=No&entry.1788638856=Yes"
            "&entry.416205854=Agree&entry.436765176=Strongly+Disagree"
            "&entry.1420119669=Disagree");
  EXPECT_TRUE(world.logged("Form submitted successfully!"));
}

TEST_F(Finish, PicksTheClosingClipByLanguage) {
  struct Case {
    evacvr::Text language;
    int clip;  // -1: the source keeps the clip it held
  };
  // The match is exact and case-sensitive: "english" and "Deutsch" select nothing, just like a
  // missing value.
  const Case cases[] = {{"English", 0},    {"Greek", 1},       {"Spanish", 2},  {"German", 3},
                        {"Portuguese", 4}, {std::nullopt, -1}, {"english", -1}, {"Deutsch", -1}};
  engine::AudioClip held = engine::AudioClip::makeSilent(0.5, 8000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language.value_or("no value"));
    World& w = world;
    // Each case gets a new scene and so a new button, because a button that has already submitted
    // ignores further activations.
    w.useSceneBuilders(std::vector<std::function<void(engine::Scene&)>>(5, [](auto&) {}), 0);
    record().Language = c.language;
    make("GoToMainMenu", &held).OnGazeClick();
    // Clips are compared by address, so an equally long copy would not pass.
    EXPECT_EQ(source->clip, c.clip < 0 ? &held : &clips[static_cast<std::size_t>(c.clip)]);
    EXPECT_TRUE(source->isPlaying());
    // Lets this case's exchange finish before the next case replaces the scene that holds its
    // sender.
    evacvr::test::framesUntilIdle(w);
  }
}

TEST_F(Finish, LoadsTheSceneAfterSubmissionInTheFrameTheClipEnds) {
  record().Language = "German";  // a 4 s clip
  make().OnGazeClick();
  int frames = 0;
  bool wasPlaying = true;
  // The limit of 100 frames, 10 s of world time, ends the loop if the scene never changes. The
  // source is read only while scene 0 is current, since it belongs to that scene.
  while (scene() == 0 && frames < 100) {
    wasPlaying = source->isPlaying();
    // A silent source while scene 0 is still current would mean that the load came at least a
    // frame after the clip's end.
    ASSERT_TRUE(wasPlaying) << "the clip ended without a scene load";
    world.frames(1);
    ++frames;
  }
  EXPECT_EQ(scene(), 4);
  // 4 s at 0.1 s a frame is about 40 frames; two frames either way allow for the start and the end
  // falling between frames.
  EXPECT_NEAR(frames * kDt, 4.0, 2 * kDt);
}

TEST_F(Finish, WithoutAClipTheNextSceneFollowsAtTheNextFrameCheck) {
  make("GoToMainMenu", nullptr).OnGazeClick();  // no language, an empty source
  // The click itself loads nothing, even with no clip to wait for; the change comes from the check
  // made in the next frame.
  EXPECT_EQ(scene(), 0);
  world.frames(1);
  EXPECT_EQ(scene(), 4);
}

// Both ways of activating are tried, the click and the held gaze, and 5 s is long enough for the
// dwell to complete twice. English is set so that a clip would be there to play if the name were
// accepted.
TEST_F(Finish, AnotherNameNeverSubmitsNorLeaves) {
  record().Language = "English";
  FinishButton& b = make("Finish");
  b.OnGazeClick();
  b.OnGazeEnter();
  world.runFor(5);
  EXPECT_EQ(scene(), 0);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(b.submitted());
  EXPECT_TRUE(server.received().empty());
  EXPECT_TRUE(world.logTexts().empty());
}

TEST_F(Finish, AHeldGazeSubmitsOnceAndLetsTheClipPlayOut) {
  record().Language = "Portuguese";  // 5 s
  FinishButton& b = make();
  b.OnGazeEnter();
  world.runFor(4.5);  // dwell completes at 2 s and again at 4 s
  EXPECT_TRUE(b.submitted());
  EXPECT_TRUE(source->isPlaying());
  // The clip starts at about 2 s, so at 4.5 s it has played for about 2.5 s. Had the second dwell
  // at 4 s restarted it, the reading would be near 0.5 s.
  EXPECT_GT(source->time(), 2.0) << "a repeated activation does not restart the clip";
  ASSERT_TRUE(world.runUntil([&] { return scene() == 4; }, 5));
  // 2 s of dwell plus the 5 s clip give 7 s.
  EXPECT_NEAR(world.app.time.time, 7.0, 3 * kDt);
  evacvr::test::framesUntilIdle(world);
  EXPECT_EQ(server.received().size(), 1u);
}

TEST_F(Finish, MissingSenderOrSourceIsReportedAndTheVisitStillEnds) {
  {
    FinishButton& b = make();
    b.sender = nullptr;
    b.OnGazeClick();
    EXPECT_TRUE(world.logged(
        "FinishButton on GoToMainMenu: sender is not set; the record is not submitted"));
    ASSERT_TRUE(world.runUntil([&] { return scene() == 4; }, 2));
  }
  world.useSceneBuilders(std::vector<std::function<void(engine::Scene&)>>(5, [](auto&) {}), 0);
  world.clearLog();
  // Built by hand because make() adds an AudioSource to every button it creates.
  auto& b = world.node("GoToMainMenu").addComponent<FinishButton>();
  b.sender = &world.node("FormSender").addComponent<GoogleFormSender>();
  world.frames(1);
  b.OnGazeClick();
  EXPECT_TRUE(world.logged(
      "FinishButton on GoToMainMenu: no AudioSource on the button; no closing clip is played"));
  world.frames(1);
  EXPECT_EQ(scene(), 4);
  evacvr::test::framesUntilIdle(world);
  // The single request comes from this second button; the first one had no sender and posted
  // nothing.
  EXPECT_EQ(server.received().size(), 1u);
}

}  // namespace

// The scenario controller's set-up, clocks, time-out and fades.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Scripts/ScriptTypes.h"
#include "engine/device/Device.h"
#include "engine/device/HeadlessDevice.h"
#include "tests/scenario/ScenarioWorld.h"

using evacvr::GameManager;
using evacvr::record;
using evacvr::test::ScenarioWorld;

namespace {

// Drives the scenario's GameManager through ScenarioWorld and checks its set-up, its two clocks,
// the time-out and the fades. Most tests run one frame to let the controller set itself up, then
// touch triggers with contact() or move the teleport clock with setTeleportClock(), and step on in
// frames of 0.25 s. Results are read from the controller's fields, the participant record, the
// list of voice clips played and the log. The teleport clock lights the fires at 180 and runs out
// at 240, after which the time-out sequence leads to scene 3.
struct DisorderCase {
  std::optional<std::string> scenario;
  bool diabetic, blur, macular;
};

// Only the exact names "Macular Degeneration" and "Normal Vision" are told apart from the rest.
// The other values tried, among them "normal vision", an empty text and no value, give the same
// objects as "Diabetic Retinopathy".
TEST(ScenarioSetUp, SwitchesTheDisorderObjectsBySelection) {
  const DisorderCase cases[] = {
      {"Diabetic Retinopathy", true, true, false},
      {"Macular Degeneration", false, false, true},
      {"Normal Vision", false, false, false},
      {"normal vision", true, true, false},
      {"", true, true, false},
      {std::nullopt, true, true, false},
  };
  for (const auto& c : cases) {
    ScenarioWorld s("English", c.scenario);
    // Authored the other way round, so every switch shows.
    s.gm->Scenario_Diabetic->setActive(!c.diabetic);
    s.gm->Scenario_BlurDiabetic->setActive(!c.blur);
    s.gm->Scenario_Macular->setActive(!c.macular);
    // The selection is applied in the first frame, so the objects are set the wrong way round
    // before it and read after it.
    s.w.frames(1);
    const std::string what = c.scenario.value_or("<no value>");
    EXPECT_EQ(s.gm->Scenario_Diabetic->activeSelf(), c.diabetic) << what;
    EXPECT_EQ(s.gm->Scenario_BlurDiabetic->activeSelf(), c.blur) << what;
    EXPECT_EQ(s.gm->Scenario_Macular->activeSelf(), c.macular) << what;
  }
}

TEST(ScenarioSetUp, KeepsTheDisplayAwakeAndFindsItsVoice) {
  ScenarioWorld s;
  s.w.frames(1);
  // The sleep setting is read from the headless device, so the cast must succeed before the check
  // means anything.
  auto* device = dynamic_cast<engine::HeadlessDevice*>(engine::device(s.w.app));
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->sleepTimeout(), engine::SleepTimeout::NeverSleep);
  EXPECT_EQ(s.gm->voice_source, s.voice);
}

TEST(ScenarioSetUp, RegistersTheDataModelInOrderWithItsInitialValues) {
  engine::Registry r;
  evacvr::registerScriptTypes(r);
  const engine::TypeInfo* t = r.find("GameManager");
  ASSERT_NE(t, nullptr);
  std::vector<std::string> names;
  // The names are collected in registration order and compared as a list, so a moved field fails
  // just as a missing one does.
  for (const auto& f : t->fields)
    names.push_back(f.name);
  const std::vector<std::string> expected = {"tel_text",
                                             "blackImage",
                                             "fadeDuration",
                                             "total_time",
                                             "Scenario_Diabetic",
                                             "Scenario_BlurDiabetic",
                                             "Scenario_Macular",
                                             "arrow_order",
                                             "current_time",
                                             "start_evac_timer",
                                             "start_evac_timer_bool",
                                             "zero_tel",
                                             "tel_time",
                                             "start_tel_timer",
                                             "isAudioPlaying",
                                             "times_opened",
                                             "teleport_point",
                                             "avatar",
                                             "playerCamera",
                                             "teleport_time",
                                             "EN_FEM",
                                             "GR_FEM",
                                             "DE_FEM",
                                             "SPA_FEM",
                                             "POR_FEM",
                                             "EN_COL",
                                             "GR_COL",
                                             "DE_COL",
                                             "SPA_COL",
                                             "POR_COL",
                                             "trigger1",
                                             "trigger2",
                                             "trigger3",
                                             "trigger112_room",
                                             "trigger111_room",
                                             "voice_source",
                                             "alarm_sound",
                                             "evac_plan_1",
                                             "arrow4",
                                             "fire2",
                                             "fire3",
                                             "animator"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(t->field("EN_FEM")->refTypeName, "AudioClip");
  EXPECT_TRUE(t->field("POR_COL")->isArray);
  ASSERT_NE(r.find("VoiceLines"), nullptr);
  EXPECT_NE(r.find("VoiceLines")->field("trigger_number"), nullptr);

  // An object made outside any world, so these are the values the class itself starts with.
  GameManager fresh;
  EXPECT_EQ(fresh.POR_FEM.size(), 26u);
  EXPECT_EQ(fresh.EN_COL.size(), 4u);
  EXPECT_EQ(fresh.fadeDuration, 2.0f);
  EXPECT_EQ(fresh.teleport_time, 240);
}

TEST(ScenarioClocks, EvacuationClockShowsTheArrowFiveToSixSecondsAfterThePlan) {
  ScenarioWorld s;
  // Stopping at half a second shows the rounding: the plan is touched at 100.5, yet current_time
  // holds 100.
  s.w.runUntil([&] { return s.w.app.time.time >= 100.5; }, 200);
  s.contact("Trigger112");
  EXPECT_EQ(s.gm->current_time, 100.0f);
  EXPECT_TRUE(s.gm->evac_plan_1->activeSelf());

  // The clock counts whole seconds from the rounded start: 104.75 - 100 gives 4, and 105.0 gives
  // 5.
  s.w.runUntil([&] { return s.w.app.time.time >= 104.75; });
  EXPECT_EQ(s.gm->start_evac_timer, 4);
  s.w.frames(1);  // 105.0
  EXPECT_EQ(s.gm->start_evac_timer, 5);
  s.w.frames(3);  // 105.75
  EXPECT_EQ(s.gm->start_evac_timer, 5);
  EXPECT_FALSE(s.gm->arrow4->activeSelf());
  // At 106.0 the reading becomes 6 and the arrow appears, 5.5 s after the touch at 100.5. Because
  // the start is rounded down, the real delay lies between five and six seconds.
  s.w.frames(1);  // 106.0
  EXPECT_EQ(s.gm->start_evac_timer, 6);
  EXPECT_TRUE(s.gm->arrow4->activeSelf());
  EXPECT_FALSE(s.gm->start_evac_timer_bool);
  s.w.runFor(10);
  EXPECT_EQ(s.gm->start_evac_timer, 6) << "the stopped clock keeps its reading";
  EXPECT_TRUE(s.gm->arrow4->activeSelf());
}

TEST(ScenarioClocks, TeleportLabelFromTheAlarmsEndToTheExpiry) {
  ScenarioWorld s;
  s.w.frames(1);
  s.contact("Trigger1");
  // The contact starts the alarm, and the teleport clock starts only when that has ended.
  s.w.runUntil([&] { return s.gm->start_tel_timer; });
  // The label is still empty in the frame that starts the clock; the next frame writes the first
  // reading, 0.
  EXPECT_EQ(s.gm->tel_text->text, "");
  s.w.frames(1);
  EXPECT_EQ(s.gm->tel_text->text, " TELEPORT TIMER :  0");
  s.w.runUntil([&] { return s.gm->tel_time == 37; });
  EXPECT_EQ(s.gm->tel_text->text, " TELEPORT TIMER :  37");
  // The limit of 300 s leaves room for the full 240 s count.
  s.w.runUntil([&] { return !s.gm->start_tel_timer; }, 300);
  EXPECT_EQ(s.gm->tel_text->text, " TELEPORT TIMER :  240");
  // After the expiry, neither the clock nor the label moves on.
  s.w.runFor(3);
  EXPECT_EQ(s.gm->tel_time, 240);
  EXPECT_EQ(s.gm->tel_text->text, " TELEPORT TIMER :  240");
}

TEST(ScenarioClocks, FiresAppearAt180WhileTheExitIsSpeakingAndRepeatOnlyInThatSecond) {
  ScenarioWorld s;
  s.w.frames(1);
  // Moves the clock close to 180, so that the exit sequence begun at Trigger10 is still speaking
  // when the fires are due.
  s.setTeleportClock(178);
  s.w.frames(1);
  s.contact("Trigger10");
  ASSERT_TRUE(s.gm->endingTaken());
  s.w.runUntil([&] { return s.gm->tel_time == 179; });
  EXPECT_FALSE(s.gm->fire2->activeSelf());
  s.w.runUntil([&] { return s.gm->tel_time == 180; });
  EXPECT_TRUE(s.inScenario()) << "the exit sequence is still running";
  EXPECT_TRUE(s.gm->fire2->activeSelf());
  EXPECT_TRUE(s.gm->fire3->activeSelf());

  // A frame lasts 0.25 s, so the next one still falls in second 180 and switches the fire back on.
  // Once the clock reads 181, a fire switched off stays off.
  s.gm->fire2->setActive(false);
  s.w.frames(1);
  EXPECT_TRUE(s.gm->fire2->activeSelf()) << "activated again in every frame of that second";
  s.w.runUntil([&] { return s.gm->tel_time == 181; });
  s.gm->fire2->setActive(false);
  s.w.frames(1);
  EXPECT_FALSE(s.gm->fire2->activeSelf());
}

TEST(ScenarioClocks, ALongFrameSteppingOverASecondStillLightsTheFiresAndTimesOut) {
  for (int deadline : {180, 240}) {
    ScenarioWorld s;
    s.w.frames(1);
    s.setTeleportClock(deadline - 1);
    s.w.frames(1);
    ASSERT_EQ(s.gm->tel_time, deadline - 1);
    // One frame of 2 s takes the clock from deadline - 1 to deadline + 1, for example from 179 to
    // 181, so the deadline itself is never read. A test for equality would miss it; the controller
    // has to notice the crossing.
    s.w.dt = 2.0f;
    s.w.frames(1);
    // Back to the usual step, so the frames that follow do not jump as well.
    s.w.dt = 0.25f;
    ASSERT_EQ(s.gm->tel_time, deadline + 1);
    if (deadline == 180) {
      EXPECT_TRUE(s.gm->fire2->activeSelf());
      EXPECT_TRUE(s.gm->fire3->activeSelf());
      s.gm->fire2->setActive(false);
      s.w.frames(1);
      EXPECT_FALSE(s.gm->fire2->activeSelf()) << "the crossing counts once";
    } else {
      EXPECT_FALSE(s.gm->start_tel_timer);
      EXPECT_EQ(record(s.w.app).completed_exit, "no");
      // Eight frames are 2 s more, time enough for a second time-out to show itself in the log.
      s.w.frames(8);
      EXPECT_EQ(s.countLogged("Added: 999"), 1);
    }
  }
}

TEST(ScenarioTimeOut, RunsOnceRecordsMovesSpeaksFourLinesAndLoadsTheWalk) {
  ScenarioWorld s;
  s.w.frames(1);
  // Two visits to the plan, which the record must later report as "2".
  s.contact("Plan", "Info");
  s.contact("Plan", "Info");
  s.contact("Trigger12");  // a trigger line still speaking when time runs out
  s.setTeleportClock(240);
  s.w.frames(1);
  ASSERT_EQ(s.gm->tel_time, 240);
  // Taken after the trigger's line has begun, so spokenSince(before) returns only what the
  // time-out itself plays.
  const std::size_t before = s.voicePlays.size();

  // The record is complete in the very frame of the expiry, while the sequence is still waiting
  // for the voice to fall silent.
  EXPECT_EQ(record(s.w.app).completed_exit, "no");
  EXPECT_EQ(record(s.w.app).total_time_app, std::to_string(s.gm->total_time));
  EXPECT_EQ(record(s.w.app).times_evac_plan_opened, "2");
  EXPECT_EQ(record(s.w.app).pathString, "12-999");
  EXPECT_TRUE(s.gm->animator->getBool("isWalking")) << "waits for the speaking line first";

  // Measured before the move, because the camera has to keep this distance from the avatar. The
  // offset is carried over as it is, without being turned along with the avatar.
  const glm::vec3 offset = s.camera->position() - s.avatar->position();
  s.w.runUntil([&] { return s.w.logged("Time's up! Teleporting..."); });
  EXPECT_FALSE(s.gm->animator->getBool("isWalking"));
  const glm::vec3 target{10.0f, 0.5f, 20.0f};
  EXPECT_EQ(s.teleportPoint->position(), target) << "brought to the avatar's height";
  EXPECT_EQ(s.avatar->position(), target);
  EXPECT_NEAR(glm::distance(s.camera->position(), target + offset), 0.0f, 1e-5f);
  // A quaternion and its negative describe the same rotation, so the absolute value of the dot
  // product is compared with 1.
  EXPECT_NEAR(std::abs(glm::dot(s.avatar->rotation(), s.teleportPoint->rotation())), 1.0f, 1e-5f);
  EXPECT_NEAR(std::abs(glm::dot(s.camera->rotation(), s.teleportPoint->rotation())), 1.0f, 1e-5f);

  ASSERT_TRUE(s.runToScene3());
  EXPECT_EQ(s.spokenSince(before),
            (std::vector<std::string>{"EN_COL/4", "EN_COL/1", "EN_FEM/25", "EN_COL/2"}));
  EXPECT_EQ(s.countLogged("Added: 999"), 1);
  EXPECT_EQ(s.countLogged("Time's up! Teleporting..."), 1);
}

// With nothing speaking, the first line starts in the frame of the expiry. In Portuguese it is
// entry 3 of the COL list, where English uses entry 4.
TEST(ScenarioTimeOut, FirstLineIsEntryThreeOutsideEnglish) {
  ScenarioWorld s("Portuguese");
  s.w.frames(1);
  s.setTeleportClock(240);
  s.w.frames(1);
  ASSERT_FALSE(s.voicePlays.empty());
  EXPECT_EQ(s.voicePlays.back().clip, "POR_COL/3");
}

// "english" matches no language, so no clip is chosen and the source plays the one it already
// held. The four steps still run one after another, each with that clip. With no trigger touched,
// the path is 999 alone.
TEST(ScenarioTimeOut, WithNoLanguageStillRunsEveryStepOnTheHeldClip) {
  ScenarioWorld s("english");
  s.w.frames(1);
  s.setTeleportClock(240);
  s.w.frames(1);
  ASSERT_TRUE(s.runToScene3());
  EXPECT_EQ(s.spokenSince(0), (std::vector<std::string>{"held", "held", "held", "held"}));
  EXPECT_TRUE(s.w.logged("Time's up! Teleporting..."));
  EXPECT_EQ(record(s.w.app).pathString, "999");
}

// One fade and its expected course. The last entry of alphas also marks the step at which the
// completion line must first be in the log.
struct FadeCase {
  bool toBlack;
  float duration;
  std::vector<float> alphas;  // after the start, then after each frame
};

TEST(ScenarioFades, AlphaRisesOrFallsOverTheDurationAndEndsWithItsLogLine) {
  // Alpha is the elapsed time over the duration, counted in 0.25 s steps and limited to 1. With
  // 0.6 s that gives 0.417, 0.833 and then 1, because 0.75 / 0.6 is too large. The end value
  // stands for one more frame before the completion line is logged, hence the repeated last entry.
  // A duration of zero or less finishes within the start call.
  const FadeCase cases[] = {
      {true, 1.0f, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}},
      {false, 1.0f, {0.75f, 0.5f, 0.25f, 0.0f, 0.0f}},
      {true, 0.6f, {0.25f / 0.6f, 0.5f / 0.6f, 1.0f, 1.0f}},
      {true, 0.0f, {1.0f}},
      {false, -1.0f, {0.0f}},
  };
  for (const auto& c : cases) {
    ScenarioWorld s;
    s.w.frames(1);
    s.gm->fadeDuration = c.duration;
    // A start value that lies on neither course, to show that the fade sets alpha by its own clock
    // and does not continue from what it finds.
    s.gm->blackImage->color.a = c.toBlack ? 0.3f : 0.7f;
    const std::string done = c.toBlack ? "Fade-in complete!" : "Fade-out complete!";
    // The first step runs inside startSequence, so entry 0 is checked before any frame has passed.
    s.gm->startSequence(c.toBlack ? s.gm->FadeInCode() : s.gm->FadeOutCode());
    for (std::size_t i = 0; i < c.alphas.size(); ++i) {
      if (i > 0) s.w.frames(1);
      EXPECT_NEAR(s.gm->blackImage->color.a, c.alphas[i], 1e-6f) << c.duration << " step " << i;
      // The line has to be absent at each earlier step and present at the last one.
      EXPECT_EQ(s.w.logged(done), i + 1 == c.alphas.size()) << c.duration << " step " << i;
    }
    // The fade changes alpha only; the colour under it stays as it was.
    EXPECT_EQ(glm::vec3(s.gm->blackImage->color), glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(s.countLogged(done), 1);
  }
}

TEST(ScenarioFades, AFadeFromBlackStartedDuringTheFadeToBlackEndsTransparent) {
  ScenarioWorld s;
  s.w.frames(1);
  s.gm->startSequence(s.gm->FadeInCode());
  s.w.frames(2);
  s.gm->startSequence(s.gm->FadeOutCode());
  // The new fade begins from full black whatever the other had reached: with a duration of 2 s,
  // its first step takes off 0.25 / 2 = 0.125.
  EXPECT_NEAR(s.gm->blackImage->color.a, 1.0f - 0.125f, 1e-6f);
  // Twelve frames are 3 s, enough for both fades to finish. Until then both write the same alpha,
  // and the one started later also ends later, so its final 0 is what remains.
  s.w.frames(12);
  const auto logs = s.w.logTexts();
  auto in = std::find(logs.begin(), logs.end(), "Fade-in complete!");
  auto out = std::find(logs.begin(), logs.end(), "Fade-out complete!");
  // Both lines must be present before their positions can say anything about the order.
  ASSERT_NE(in, logs.end());
  ASSERT_NE(out, logs.end());
  EXPECT_LT(in, out);
  EXPECT_EQ(s.gm->blackImage->color.a, 0.0f);
}

}  // namespace

// The trigger script, the voice-line gate, the alarm and exit sequences, and who owns the ending.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/scenario/ScenarioWorld.h"

using evacvr::record;
using evacvr::test::ScenarioWorld;

namespace {

// One contact and what it must leave behind. Every expectation in the table assumes the language
// "English", since `spoken` carries the EN prefix.
struct Row {
  const char* name;
  int pathNumber;
  std::string spoken;  // clip on the voice right after the contact
  bool gated;          // spoken through the voice-line gate
};

// The contact name, the number it records and the clip entry it speaks are independent of each
// other: Trigger35 records 135, Trigger26 and Trigger27 share both number and clip, and Trigger30,
// Trigger6 and Trigger19 all speak entry 19. No row speaks entry 11 or 25; those belong to the
// exit and time-out sequences tested below.
const Row kRows[] = {
    {"Trigger1", 1, "EN_FEM/0", false},   {"Trigger111", 2, "EN_FEM/1", true},
    {"Trigger112", 3, "EN_FEM/2", true},  {"Trigger12", 12, "EN_FEM/4", true},
    {"Trigger13", 13, "EN_FEM/5", true},  {"Trigger14", 14, "EN_FEM/6", true},
    {"Trigger5", 5, "EN_FEM/7", true},    {"Trigger4", 4, "EN_FEM/8", true},
    {"Trigger7", 7, "EN_FEM/9", true},    {"Trigger9", 9, "EN_FEM/10", true},
    {"Trigger24", 24, "EN_FEM/12", true}, {"Trigger25", 25, "EN_FEM/13", true},
    {"Trigger32", 32, "EN_FEM/14", true}, {"Trigger35", 135, "EN_FEM/15", true},
    {"Trigger26", 26, "EN_FEM/16", true}, {"Trigger27", 26, "EN_FEM/16", true},
    {"Trigger33", 33, "EN_FEM/17", true}, {"Trigger34", 34, "EN_FEM/18", true},
    {"Trigger30", 30, "EN_FEM/19", true}, {"Trigger29", 29, "EN_FEM/20", true},
    {"Trigger21", 21, "EN_FEM/21", true}, {"Trigger6", 6, "EN_FEM/19", true},
    {"Trigger19", 6, "EN_FEM/19", true},  {"Trigger18", 18, "EN_FEM/23", true},
    {"Trigger16", 16, "EN_FEM/24", true}, {"Trigger10", 10, "EN_COL/0", false},
};

// Each row gets a world of its own, so a gate closed or an ending taken by one row cannot affect
// the next.
TEST(TriggerScript, EveryRowRecordsItsNumberAndSpeaksItsEntry) {
  for (const Row& row : kRows) {
    ScenarioWorld s;
    s.w.frames(1);
    // The log check below reads the first text, so anything logged while the scene started has to
    // go.
    s.w.clearLog();
    s.contact(row.name);
    const std::string n = std::to_string(row.pathNumber);
    // Only the first number is compared, because Trigger10 records 999 after its own number in the
    // same frame.
    EXPECT_EQ(s.gm->arrow_order.front(), row.pathNumber) << row.name;
    EXPECT_EQ(s.w.logTexts().front(), "Added: " + n) << row.name;
    EXPECT_EQ(s.countLogged("Entered Trigger!"), 1) << row.name;
    ASSERT_EQ(s.spokenSince(0), std::vector<std::string>{row.spoken}) << row.name;
    EXPECT_EQ(s.gm->isAudioPlaying, row.gated) << row.name;
  }
}

// Trigger13 starts a 1 s FEM line and Trigger10 follows one frame, 0.25 s, later. Both starts
// being noted shows that the COL line cut in rather than waiting or being dropped.
TEST(TriggerScript, TheLanguagePicksTheArrayOfBothFamilies) {
  const std::pair<const char*, const char*> cases[] = {{"English", "EN"},
                                                       {"Greek", "GR"},
                                                       {"Spanish", "SPA"},
                                                       {"German", "DE"},
                                                       {"Portuguese", "POR"}};
  for (const auto& [language, prefix] : cases) {
    ScenarioWorld s(language);
    s.w.frames(1);
    s.contact("Trigger13");
    s.contact("Trigger10");  // no gate: replaces the line at once
    const std::string p = prefix;
    EXPECT_EQ(s.spokenSince(0), (std::vector<std::string>{p + "_FEM/5", p + "_COL/0"})) << language;
  }
}

// The tag and the name are judged separately. "Plan" only counts, "Trigger12" counts and records
// 12, and "Corridor" does neither, though it is still logged as entered: two counts, one number,
// three log texts.
TEST(TriggerScript, InfoContactsAreCountedAlsoWhenTheNameIsARow) {
  ScenarioWorld s;
  s.w.frames(1);
  s.contact("Plan", "Info");
  s.contact("Trigger12", "Info");
  s.contact("Corridor");
  EXPECT_EQ(s.gm->times_opened, 2);
  EXPECT_EQ(s.gm->arrow_order, std::vector<int>{12});
  EXPECT_EQ(s.countLogged("Entered Trigger!"), 3);
}

// The volume is made with `other` and never queued, so the only way the script can run here is
// through the physics step. It first stands 5 units away, then is moved onto the controller's
// body.
TEST(TriggerScript, APhysicalContactRunsTheScriptOnce) {
  ScenarioWorld s;
  engine::Node& body = s.gm->node();
  body.addComponent<engine::BoxCollider>();
  body.addComponent<engine::Rigidbody>().isKinematic = true;
  engine::Node& volume = s.other("Trigger24", "Info");
  volume.setPosition({0, 0, 5});
  volume.addComponent<engine::BoxCollider>().isTrigger = true;
  s.w.frames(2);
  EXPECT_FALSE(s.w.logged("Entered Trigger!"));
  volume.setPosition({0, 0, 0});
  // Three frames of continued overlap must still give a single entry; a script run per frame of
  // contact would count three.
  s.w.frames(3);
  EXPECT_EQ(s.countLogged("Entered Trigger!"), 1);
  EXPECT_EQ(s.gm->times_opened, 1);
  EXPECT_EQ(record(s.w.app).pathString, "24");
}

// Trigger12 closes the gate, and the next two contacts come while its 1 s line is still playing.
// Their lines are lost, but their numbers and the changes to scene objects must still happen.
TEST(TriggerScript, TheGateDropsASecondLineButNotItsOtherActions) {
  ScenarioWorld s;
  s.w.frames(1);
  s.queue("Trigger12");
  s.queue("Trigger111");  // same frame: the gate is already closed
  s.w.frames(1);
  s.contact("Trigger112");
  EXPECT_FALSE(s.gm->trigger2->activeSelf());
  EXPECT_FALSE(s.gm->trigger3->activeSelf());
  EXPECT_TRUE(s.gm->evac_plan_1->activeSelf());
  EXPECT_TRUE(s.gm->start_evac_timer_bool);
  s.w.runUntil([&] { return !s.gm->isAudioPlaying; });
  // A queued line would start soon after the gate opens. With 1 s lines, 3 s is enough for both
  // dropped ones to have shown up in the journal.
  s.w.runFor(3);
  EXPECT_EQ(s.spokenSince(0), std::vector<std::string>{"EN_FEM/4"}) << "dropped, not queued";
  EXPECT_EQ(record(s.w.app).pathString, "12-2-3");

  s.contact("Trigger12");  // entered again with the gate open: recorded and spoken again
  EXPECT_EQ(s.spokenSince(0), (std::vector<std::string>{"EN_FEM/4", "EN_FEM/4"}));
  EXPECT_EQ(record(s.w.app).pathString, "12-2-3-12");
}

// The lower-case "english" matches no language, as the comparison is case-sensitive. Recording and
// scene changes must not depend on having a clip.
TEST(TriggerScript, WithNoLanguageMatchPathsAreRecordedAndNothingIsSpoken) {
  ScenarioWorld s("english");
  s.w.frames(1);
  std::vector<int> expected;
  for (const Row& row : kRows) {
    // Trigger1 plays the held clip even without a language, which would spoil the check for an
    // empty journal, so it is met last.
    if (std::string(row.name) == "Trigger1") continue;
    s.contact(row.name);
    expected.push_back(row.pathNumber);
  }
  // The whole list is compared: an exit sequence begun by Trigger10 would add a 999 at the end.
  EXPECT_EQ(s.gm->arrow_order, expected);
  EXPECT_TRUE(s.voicePlays.empty());
  EXPECT_FALSE(s.gm->isAudioPlaying);
  EXPECT_FALSE(s.gm->endingTaken()) << "no exit sequence without a COL array";
  EXPECT_TRUE(s.gm->evac_plan_1->activeSelf());
  EXPECT_FALSE(s.gm->trigger2->activeSelf());
  EXPECT_FALSE(s.gm->trigger3->activeSelf());

  s.contact("Trigger1");  // the alarm still runs, on the clip the voice holds
  EXPECT_EQ(s.spokenSince(0), std::vector<std::string>{"held"});
}

// Each alarm runs its own sequence to the end, and the teleport clock takes its zero from
// whichever siren started last.
TEST(TriggerScript, TwoAlarmsBothSoundAndTheLaterEndRestartsTheClock) {
  ScenarioWorld s;
  s.w.frames(1);
  s.contact("Trigger1");  // t = 0.5: first line until 1.5, siren at 6.5
  s.w.runUntil([&] { return s.w.app.time.time >= 2.5; });
  s.contact("Trigger1");  // t = 2.75: first line until 3.75, siren at 8.75
  s.w.runUntil([&] { return s.gm->start_tel_timer; });
  // The clock's zero is in whole seconds: the siren at 6.5 gives 6, and the later one at 8.75
  // gives 8.
  EXPECT_EQ(s.gm->zero_tel, 6.0f);
  EXPECT_TRUE(s.gm->trigger111_room->activeSelf());
  EXPECT_TRUE(s.gm->trigger112_room->activeSelf());
  EXPECT_FALSE(s.gm->trigger1->activeSelf());
  // This runs to about 11.5 s. The second siren starts its 4 s clip afresh at 8.75 and would wrap
  // at 12.75, so no wrap is noted as a third start.
  s.w.runFor(5);
  ASSERT_EQ(s.sirenPlays.size(), 2u);
  EXPECT_DOUBLE_EQ(s.sirenPlays[0].time, 1.5 + 5.0) << "5 s after the first line ended";
  EXPECT_DOUBLE_EQ(s.sirenPlays[1].time, 3.75 + 5.0);
  EXPECT_EQ(s.gm->zero_tel, 8.0f);
  EXPECT_EQ(s.spokenSince(0), (std::vector<std::string>{"EN_FEM/0", "EN_FEM/0"}));
}

// The record is checked right after the contact, before any line has ended, since it must be
// complete when the sequence begins. The total is in whole seconds, so 1.25 s is stored as "1".
TEST(ExitSequence, CutsTheSpeakingLineRecordsFirstAndLoadsThreeSecondsAfterTheLastLine) {
  ScenarioWorld s;
  s.w.frames(2);
  s.contact("Plan", "Info");
  s.contact("Trigger12");
  s.contact("Trigger10");  // at 1.25 s
  EXPECT_EQ(record(s.w.app).completed_exit, "yes");
  EXPECT_EQ(record(s.w.app).total_time_app, "1");
  EXPECT_EQ(record(s.w.app).times_evac_plan_opened, "1");
  EXPECT_EQ(record(s.w.app).pathString, "12-10-999");
  EXPECT_TRUE(s.gm->isAudioPlaying) << "the gate stays closed until the replacing clip ends";
  // The predicate stores the time on each check, so the last value kept is that of the frame where
  // the scene had changed. From then on the test reads only the journal, the record and the log,
  // which outlive the scene and its controller.
  double loadedAt = 0;
  s.w.runUntil([&] {
    loadedAt = s.w.app.time.time;
    return !s.inScenario();
  });
  ASSERT_EQ(s.w.app.scenes().currentIndex(), 3);
  EXPECT_EQ(s.spokenSince(0), (std::vector<std::string>{"EN_FEM/4", "EN_COL/0", "EN_FEM/11"}));
  EXPECT_DOUBLE_EQ(loadedAt - s.voicePlays.back().time, ScenarioWorld::kFemLength + 3.0);
  EXPECT_FALSE(s.w.logged("Fade-in complete!")) << "the fade has only begun";
}

// Resizing to 11 leaves entries 0 to 10, so the exit's closing line, entry 11, is the first one
// missing. The array is changed before any frame runs.
TEST(ExitSequence, WithAMissingLineGoesOnSilently) {
  ScenarioWorld s("Greek");
  s.gm->GR_FEM.resize(11);
  s.w.frames(1);
  s.contact("Trigger10");
  ASSERT_TRUE(s.runToScene3());
  EXPECT_EQ(s.spokenSince(0), (std::vector<std::string>{"GR_COL/0"}));
  EXPECT_EQ(s.countLogged("GR_FEM has no entry 11"), 1);
}

// An empty array differs from an unmatched language. Here Greek is matched, so the exit is taken
// and reported without its first line; with no match it is not taken at all.
TEST(MissingClips, TheExitStillEndsTheScenarioWithoutItsFirstLine) {
  ScenarioWorld s("Greek");
  s.gm->GR_COL.clear();
  s.w.frames(1);
  s.contact("Trigger10");
  EXPECT_EQ(record(s.w.app).completed_exit, "yes");
  ASSERT_TRUE(s.runToScene3());
  EXPECT_EQ(s.spokenSince(0), std::vector<std::string>{"GR_FEM/11"});
  EXPECT_EQ(s.countLogged("GR_COL has no entry 0"), 1);
}

// Entries 0 to 19 remain. Trigger16 asks for entry 24 twice but is reported once, and Trigger13
// then speaks, which shows that a missing clip does not close the gate.
TEST(MissingClips, AnEntryTheArrayLacksCountsAsNoClipAndIsReportedOnce) {
  ScenarioWorld s("Greek");
  s.gm->GR_FEM.resize(20);
  s.w.frames(1);
  s.contact("Trigger16");
  s.contact("Trigger16");
  s.contact("Trigger13");
  EXPECT_EQ(record(s.w.app).pathString, "16-16-13");
  EXPECT_EQ(s.spokenSince(0), std::vector<std::string>{"GR_FEM/5"});
  EXPECT_EQ(s.countLogged("GR_FEM has no entry 24"), 1);

  // The time-out step that reads entry 25 is silent; the sequence goes on.
  s.w.runUntil([&] { return !s.gm->isAudioPlaying; });
  // The next frame reads 240, the value at which the time-out starts. The gate was waited for
  // first, so GR_FEM/5 has ended and the journal from index 1 on holds only the sequence.
  s.setTeleportClock(240);
  s.w.frames(1);
  ASSERT_TRUE(s.runToScene3());
  EXPECT_EQ(s.spokenSince(1), (std::vector<std::string>{"GR_COL/3", "GR_COL/1", "GR_COL/2"}));
  EXPECT_EQ(s.countLogged("GR_FEM has no entry 25"), 1);
}

// English opens the time-out with entry 4, where Greek uses entry 3. With entries 0 to 3 left
// there is no falling back to 3: the opening is silent and EN_COL/1 is the first line heard.
TEST(MissingClips, EnglishWithoutAFifthClosingClipReportsItAndStaysSilentThere) {
  ScenarioWorld s;
  s.gm->EN_COL.resize(4);
  s.w.frames(1);
  s.setTeleportClock(240);
  s.w.frames(1);
  ASSERT_TRUE(s.runToScene3());
  EXPECT_EQ(s.spokenSince(0).front(), "EN_COL/1");
  EXPECT_EQ(s.countLogged("EN_COL has no entry 4"), 1);
}

// Whichever sequence starts first keeps the ending. The clock reads 239 at 0.5 s, the exit is
// reached at 0.75 s, and 240 comes at 1.0 s while the 2 s line EN_COL/0 is still playing. The
// clock stops, yet nothing is teleported, spoken or recorded for the time-out.
TEST(Ending, TheExitOwnsItWhenTimeRunsOutDuringIt) {
  ScenarioWorld s;
  s.w.frames(1);
  s.setTeleportClock(239);
  s.w.frames(1);
  s.contact("Trigger10");
  s.w.runUntil([&] { return !s.gm->start_tel_timer; });  // time-out started during the exit
  ASSERT_TRUE(s.runToScene3());
  EXPECT_EQ(record(s.w.app).completed_exit, "yes");
  EXPECT_EQ(record(s.w.app).pathString, "10-999");
  EXPECT_FALSE(s.w.logged("Time's up! Teleporting..."));
  EXPECT_EQ(s.spokenSince(0), (std::vector<std::string>{"EN_COL/0", "EN_FEM/11"}));
}

// The reverse case: a late exit contact may add its number, but must not cut the time-out's lines,
// add a second 999 or change the result.
TEST(Ending, TheTimeOutOwnsItWhenTheExitIsReachedDuringIt) {
  ScenarioWorld s;
  s.w.frames(1);
  s.setTeleportClock(240);
  s.w.frames(1);
  const std::string total = *record(s.w.app).total_time_app;
  // The total is in whole seconds, so the exit must come in a later second than the time-out at
  // 0.5 s. At 1.75 s an overwritten total would read "1" and be noticed; one frame after the
  // time-out it would look the same.
  s.w.runFor(1);
  s.contact("Trigger10");
  s.contact("Trigger10");
  ASSERT_TRUE(s.runToScene3());
  EXPECT_EQ(record(s.w.app).completed_exit, "no");
  EXPECT_EQ(record(s.w.app).total_time_app, total);
  EXPECT_EQ(record(s.w.app).pathString, "999-10-10") << "the row's number is still recorded";
  EXPECT_EQ(s.spokenSince(0),
            (std::vector<std::string>{"EN_COL/4", "EN_COL/1", "EN_FEM/25", "EN_COL/2"}));
}

}  // namespace

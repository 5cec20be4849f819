// Participant scripts: every step shape parses; bad scripts name the step and what is wrong.
#include <gtest/gtest.h>

#include "app/ParticipantScript.h"

using namespace evacvr;

namespace {

TEST(ParticipantScript, ParsesEveryStepKind) {
  ParticipantScript s;
  std::string error;
  // The steps are checked by index below, so a step inserted here shifts the later ones.
  ASSERT_TRUE(parseScript(R"({"dt": 0.02, "seed": 7, "maxSeconds": 100, "steps": [
      {"wait": 1.5}, {"frames": 3},
      {"until": {"scene": 2}, "timeout": 5}, {"until": {"log": "Added: 1"}}, {"until": {"active": "Rig/Head"}},
      {"look": "Arrow3"}, {"look": {"yaw": 90, "pitch": -70}}, {"look": "sky"},
      {"click": true}, {"tap": "Start"}, {"hover": "Q1A1"}, {"type": {"into": "userID", "text": "Νίκος 7"}},
      {"call": {"node": "MainMenu", "component": "MainMenu", "operation": "Scenario1"}},
      {"viewer": "gear"}, {"viewer": "close"}, {"viewer": "newParams"},
      {"press": {"action": "RightTrigger", "value": 0.5}}, {"press": {"action": "LeftGrip", "value": 0}}]})",
                          s, error))
      << error;
  EXPECT_DOUBLE_EQ(*s.dt, 0.02);
  EXPECT_EQ(*s.seed, 7u);
  // By script line, 2 + 3 + 3 + 4 + 1 + 3 + 2 = 18. This is an ASSERT because the checks below
  // index up to 17.
  ASSERT_EQ(s.steps.size(), 18u);
  // std::get throws when the variant holds another type, so each of these reads also checks the
  // step's kind.
  EXPECT_DOUBLE_EQ(std::get<WaitStep>(s.steps[0]).seconds, 1.5);
  const auto& until = std::get<UntilStep>(s.steps[2]);
  EXPECT_EQ(until.kind, UntilStep::Kind::Scene);
  EXPECT_EQ(until.scene, 2);
  EXPECT_DOUBLE_EQ(until.timeout, 5);
  EXPECT_DOUBLE_EQ(std::get<UntilStep>(s.steps[3]).timeout, 60) << "default timeout";
  // look has three shapes: a node name, "sky" and a pair of angles. Step 6 is the one with angles.
  const auto& look = std::get<LookStep>(s.steps[6]);
  EXPECT_EQ(look.kind, LookStep::Kind::Angles);
  EXPECT_FLOAT_EQ(look.pitch, -70);
  // The text is Greek, so its multi-byte characters must come through parsing unchanged.
  EXPECT_EQ(std::get<TypeStep>(s.steps[11]).text, "Νίκος 7");
  EXPECT_EQ(std::get<CallStep>(s.steps[12]).operation, "Scenario1");
  EXPECT_EQ(std::get<ViewerStep>(s.steps[15]).button, ViewerStep::Button::NewParams);
  EXPECT_EQ(std::get<PressStep>(s.steps[16]).action, "RightTrigger");
  EXPECT_FLOAT_EQ(std::get<PressStep>(s.steps[16]).value, 0.5f);
  // Zero is the lowest value press accepts; it must parse as a value and not count as missing.
  EXPECT_FLOAT_EQ(std::get<PressStep>(s.steps[17]).value, 0.0f);
  // describe is given the number to print, counted from 1, so index 2 goes with 3.
  EXPECT_EQ(describe(s.steps[2], 3), "step 3 (until scene 2)");
  EXPECT_EQ(describe(s.steps[16], 17), "step 17 (press RightTrigger 0.5)");
}

// Faults of the script as a whole, such as a bad dt or seed, carry no step number; faults inside a
// step begin with it. A good wait before the unknown jump shows that the number follows the
// position in the list.
TEST(ParticipantScript, BadScriptsNameTheStep) {
  // Shared by four cases: a value above 1, one below 0, one missing and one that is a text. An
  // empty action has its own message.
  const char* const kPressShape = "step 1: press takes {\"action\": NAME, \"value\": 0..1}";
  // Several numbers would look valid if narrowed before the range check. In 32 bits 4294967296
  // becomes 0, 4294967297 becomes 1, and 18446744073709551615 becomes 4294967295, the largest seed
  // allowed. As a float, 1e39 would be infinity and 1e-50 zero.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {R"([])", "the script is not a JSON object"},
      {R"({"steps": 3})", "steps must be a list"},
      {R"({"steps": [], "speed": 2})", "unknown key \"speed\""},
      {R"({"dt": 0, "steps": []})", "dt must be a frame time from 0.0001 to 1 s"},
      {R"({"dt": 1e39, "steps": []})", "dt must be a frame time from 0.0001 to 1 s"},
      {R"({"dt": 1e-50, "steps": []})", "dt must be a frame time from 0.0001 to 1 s"},
      {R"({"seed": 18446744073709551615, "steps": []})",
       "seed must be a whole number from 0 to 4294967295"},
      {R"({"seed": 4294967296, "steps": []})", "seed must be a whole number from 0 to 4294967295"},
      {R"({"steps": [{"frames": 4294967297}]})",
       "step 1: frames must be a whole number from 0 to 2147483647"},
      {R"({"steps": [{"frames": -1}]})",
       "step 1: frames must be a whole number from 0 to 2147483647"},
      {R"({"steps": [{"until": {"scene": 4294967297}}]})",
       "step 1: until scene must be a scene index"},
      {R"({"steps": [{"look": {"yaw": 1e39, "pitch": 0}}]})",
       "step 1: look angles must be finite numbers of degrees"},
      {R"({"steps": [{"wait": 1}, {"jump": 1}]})", "step 2: unknown step \"jump\""},
      {R"({"steps": [{"wait": -1}]})", "step 1: wait must be a number >= 0"},
      {R"({"steps": [{"until": {"scene": 1, "log": "x"}}]})",
       "step 1: until takes one of {\"scene\": N}, {\"log\": TEXT}, {\"active\": PATH}"},
      {R"({"steps": [{"look": {"yaw": 1}}]})",
       "step 1: look takes a node path, \"sky\" or {\"yaw\": Y, \"pitch\": P}"},
      {R"({"steps": [{"click": false}]})", "step 1: click takes true"},
      {R"({"steps": [{"viewer": "home"}]})",
       "step 1: viewer takes \"gear\", \"close\" or \"newParams\""},
      {R"({"steps": [{"call": {"node": "A", "component": "B"}}]})",
       "step 1: call operation must be a non-empty text"},
      {R"({"steps": [{"wait": 1, "frames": 2}]})", "step 1: unexpected key \"frames\""},
      {R"({"steps": [{"press": {"action": "RightTrigger", "value": 1.5}}]})", kPressShape},
      {R"({"steps": [{"press": {"action": "RightTrigger", "value": -0.1}}]})", kPressShape},
      {R"({"steps": [{"press": {"action": "RightTrigger"}}]})", kPressShape},
      {R"({"steps": [{"press": {"action": "RightTrigger", "value": "half"}}]})", kPressShape},
      {R"({"steps": [{"press": {"action": "", "value": 1}}]})",
       "step 1: press action must be a non-empty text"},
  };
  for (const auto& c : cases) {
    // Script and error are new for each case, so a message left by the previous one cannot satisfy
    // the comparison.
    ParticipantScript s;
    std::string error;
    EXPECT_FALSE(parseScript(c.text, s, error)) << c.text;
    // The whole message is compared, so rewording one in the parser means changing it here too.
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace

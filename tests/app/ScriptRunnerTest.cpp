// The script runner in-process: a press step drives an input action as a controller would.
#include <gtest/gtest.h>

#include "HandController/ControllerHandsManager.h"
#include "app/ScriptRunner.h"
#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "tests/support/World.h"

using evacvr::test::World;

namespace {

// An app with a single active hand whose manager feeds two named input actions into the animator
// beside it. Scripts press the actions by name, and the animator's floats show what arrived.
struct PressWorld : World {
  engine::Node& hand = node("RightHand");
  engine::Animator* animator = nullptr;

  PressWorld() {
    // The node is inactive while the manager is added, so both action names are in place before
    // activation brings the component to life.
    hand.setActive(false);
    animator = &hand.addComponent<engine::Animator>();
    auto& hands = hand.addComponent<evacvr::ControllerHandsManager>();
    hands.triggerActionReference = "RightTrigger";
    hands.gripActionReference = "RightGrip";
    hand.setActive(true);
  }
  // Wraps a bare JSON array of steps into a whole script. A parse failure is recorded but does not
  // stop the run. The runner is new on each call while the app is shared, so animator values carry
  // over from one play to the next.
  evacvr::RunResult play(const std::string& steps) {
    evacvr::ParticipantScript script;
    std::string error;
    EXPECT_TRUE(evacvr::parseScript(R"({"steps": )" + steps + "}", script, error)) << error;
    return evacvr::ScriptRunner(app, dt, 100).run(script);
  }
};

TEST(ScriptRunnerPress, PressesAndReleasesAnActionInItsOwnFrame) {
  PressWorld w;
  const std::uint64_t before = w.app.time.frame;
  auto r = w.play(R"([{"press": {"action": "RightTrigger", "value": 0.5}},
                      {"press": {"action": "RightGrip", "value": 1}}])");
  ASSERT_EQ(r.exitCode, 0) << r.message;
  EXPECT_EQ(w.app.time.frame - before, 2u) << "each press advances one frame";
  EXPECT_FLOAT_EQ(w.animator->getFloat("Trigger"), 0.5f);
  EXPECT_FLOAT_EQ(w.animator->getFloat("Grip"), 1.0f);

  // 0 is the release: the cancelled notification, which sets the parameter back to 0.
  r = w.play(R"([{"press": {"action": "RightTrigger", "value": 0}}])");
  ASSERT_EQ(r.exitCode, 0) << r.message;
  EXPECT_FLOAT_EQ(w.animator->getFloat("Trigger"), 0.0f);
  // Releasing the trigger leaves the grip at the value set by the first script.
  EXPECT_FLOAT_EQ(w.animator->getFloat("Grip"), 1.0f);
}

TEST(ScriptRunnerPress, AnActionNothingReferredToEndsTheRun) {
  PressWorld w;
  // The misspelling is deliberate: the manager never named this action, so the press must fail
  // instead of creating it. Step numbers in the message count from 1.
  auto r = w.play(R"([{"press": {"action": "RightTriger", "value": 1}}])");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.message, "step 1 (press RightTriger 1): no input action \"RightTriger\" in this run");
  EXPECT_FLOAT_EQ(w.animator->getFloat("Trigger"), 0.0f);
}

}  // namespace

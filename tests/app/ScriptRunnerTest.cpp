// The script runner in-process: a press step drives an input action as a controller would.
#include <gtest/gtest.h>
#include <malloc.h>

#include "HandController/ControllerHandsManager.h"
#include "app/ScriptRunner.h"
#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "tests/support/World.h"

using evacvr::test::World;

namespace {

// The world's own app, with a hand whose animator shows what an action did. The tests read the two
// animator parameters back instead of asking the input layer, so a press has to pass through the
// hands manager to be seen.
struct PressWorld : World {
  engine::Node& hand = node("RightHand");
  engine::Animator* animator = nullptr;

  // The node is switched off while the manager is added, so both action names are in place before
  // it wakes. Added to an active node, it could start with empty names.
  PressWorld() {
    hand.setActive(false);
    animator = &hand.addComponent<engine::Animator>();
    auto& hands = hand.addComponent<evacvr::ControllerHandsManager>();
    hands.triggerActionReference = "RightTrigger";
    hands.gripActionReference = "RightGrip";
    hand.setActive(true);
  }
  // Takes the bare JSON array of steps and wraps it into a script object. A parse failure is
  // recorded but does not stop the call, so the run result that follows one means little. Calls on
  // one world share its app, so a later script starts from the state the earlier one left.
  evacvr::RunResult play(const std::string& steps) {
    evacvr::ParticipantScript script;
    std::string error;
    EXPECT_TRUE(evacvr::parseScript(R"({"steps": )" + steps + "}", script, error)) << error;
    return evacvr::ScriptRunner(app, dt, 100).run(script);
  }
};

TEST(ScriptRunnerPress, PressesAndReleasesAnActionInItsOwnFrame) {
  PressWorld w;
  // Read first, since the frame counter belongs to the app and need not be at zero here.
  const std::uint64_t before = w.app.time.frame;
  auto r = w.play(R"([{"press": {"action": "RightTrigger", "value": 0.5}},
                      {"press": {"action": "RightGrip", "value": 1}}])");
  ASSERT_EQ(r.exitCode, 0) << r.message;
  EXPECT_EQ(w.app.time.frame - before, 2u) << "each press advances one frame";
  EXPECT_FLOAT_EQ(w.animator->getFloat("Trigger"), 0.5f);
  EXPECT_FLOAT_EQ(w.animator->getFloat("Grip"), 1.0f);

  // 0 is the release: the cancelled notification, which sets the parameter back to 0.
  r = w.play(R"([{"press": {"action": "RightTrigger", "value": 0}}])");
  // This script names the trigger alone, so the grip keeps the 1 the first script gave it.
  ASSERT_EQ(r.exitCode, 0) << r.message;
  EXPECT_FLOAT_EQ(w.animator->getFloat("Trigger"), 0.0f);
  EXPECT_FLOAT_EQ(w.animator->getFloat("Grip"), 1.0f);
}

TEST(ScriptRunnerPress, AnActionNothingReferredToEndsTheRun) {
  PressWorld w;
  // The misspelt name matches neither reference the manager holds. The message counts steps from 1
  // and repeats the step as it was read.
  auto r = w.play(R"([{"press": {"action": "RightTriger", "value": 1}}])");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.message, "step 1 (press RightTriger 1): no input action \"RightTriger\" in this run");
  EXPECT_FLOAT_EQ(w.animator->getFloat("Trigger"), 0.0f);
}

// Logs a large message every frame (a path line grows with the visit), plus two markers.
struct Chatty : engine::Component {
  int frame = 0;
  // Updates are counted from 1: "early" comes with the first, inside the ten opening frames of the
  // log tests, and "late" with the fiftieth, after them.
  void update() override {
    ++frame;
    app().log.info(std::string(64 * 1024, 'p'));
    if (frame == 1) app().log.info("early");
    if (frame == 50) app().log.info("late");
  }
  static void describe(engine::TypeBuilder<Chatty>&) {}
};

// A bare context: the shared fixture keeps every message itself.
struct ChattyRun {
  engine::App app;
  ChattyRun() {
    engine::installEngine(app);
    engine::registerEngineTypes(app.registry);
    // The scene is built in code, so the run needs no scene file, and loadNow has it in place
    // before a script starts.
    app.scenes().setLoader(
        [](engine::App& a, int index, std::string&) {
          auto s = std::make_unique<engine::Scene>(a, index, "chatty");
          s->createNode("Talker").addComponent<Chatty>();
          return s;
        },
        1);
    app.scenes().loadNow(0);
  }
  evacvr::RunResult play(const std::string& steps) {
    evacvr::ParticipantScript script;
    std::string error;
    EXPECT_TRUE(evacvr::parseScript(R"({"steps": )" + steps + "}", script, error)) << error;
    return evacvr::ScriptRunner(app, 1.0f / 60, 1000).run(script);
  }
};

TEST(ScriptRunnerLog, UntilLogSeesOnlyMessagesLoggedAfterTheStepBegan) {
  ChattyRun run;
  // The single "early" falls within the first ten frames, so the until step has to run into its
  // timeout: 0.5 s is about 30 frames of 1/60 s.
  auto r = run.play(R"([{"frames": 10}, {"until": {"log": "early"}, "timeout": 0.5}])");
  EXPECT_EQ(r.exitCode, 1) << "logged before the step";
  ChattyRun again;
  // The fiftieth update is some 40 frames into the until step, well inside its 5 s, which is about
  // 300 frames.
  r = again.play(R"([{"frames": 10}, {"until": {"log": "late"}, "timeout": 5}])");
  EXPECT_EQ(r.exitCode, 0) << r.message;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapIsMeasurable = false;  // the sanitizer's allocator does not report to mallinfo
#else
constexpr bool kHeapIsMeasurable = true;
#endif

TEST(ScriptRunnerLog, ALongRunDoesNotKeepWhatItLogged) {
  if (!kHeapIsMeasurable) GTEST_SKIP() << "heap use is not measurable under the sanitizers";
  ChattyRun run;
  // uordblks counts the bytes handed out by malloc. Strings of 64 KiB stay below glibc's default
  // threshold for separate mappings, so kept messages would show in it.
  const std::size_t before = mallinfo2().uordblks;
  auto r = run.play(R"([{"frames": 2000}, {"until": {"log": "never"}, "timeout": 0.1}])");
  EXPECT_EQ(r.exitCode, 1);
  // The app and its log are still alive in run, so what they hold is counted. The min in the check
  // below turns a heap that shrank into a growth of 0, where the unsigned subtraction would wrap
  // to a huge number.
  const std::size_t after = mallinfo2().uordblks;
  // 2,000 messages of 64 KiB: 125 MiB if kept.
  EXPECT_LT(after - std::min(after, before), std::size_t{16} << 20);
}

}  // namespace

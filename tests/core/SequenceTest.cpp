// Timed sequences: eager start, the waits, side-by-side runs, destruction with the scene.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "tests/support/World.h"

using engine::NextFrame;
using engine::Seconds;
using engine::TimedSequence;
using engine::Until;
using engine::While;
using evacvr::test::World;

namespace {

// Runs coroutine sequences on a small component and checks from a shared list of step texts when
// the engine resumes them. Each Runner body appends to steps, adding the frame number where timing
// matters; a test starts it with startSequence, advances the world with frames and compares the
// list. Two runs of one body share steps, flag and polls, while their parameters and locals stay
// separate. The Holder part counts shared_ptr owners instead, to show when a waiting sequence lets
// go of its predicate.
struct Runner : engine::Component {
  std::vector<std::string> steps;
  bool flag = false;
  int polls = 0;

  // name is taken by value because the body resumes after the caller's temporary string is gone; a
  // reference would dangle at the ":end" step.
  TimedSequence waitSeconds(double s, std::string name) {
    steps.push_back(name + ":begin");
    co_await Seconds{s};
    steps.push_back(name + ":end@" + std::to_string(app().time.frame));
  }
  TimedSequence nextFrame() {
    steps.push_back("nf:" + std::to_string(app().time.frame));
    co_await NextFrame{};
    steps.push_back("nf:" + std::to_string(app().time.frame));
  }
  TimedSequence untilFlag() {
    co_await Until{[this] {
      ++polls;
      return flag;
    }};
    steps.push_back("until:" + std::to_string(app().time.frame));
  }
  TimedSequence whileFlag() {
    co_await While{[this] {
      ++polls;
      return flag;
    }};
    steps.push_back("while:" + std::to_string(app().time.frame));
  }
  TimedSequence counter(std::string name, int n) {
    for (int i = 0; i < n; ++i) {
      steps.push_back(name + std::to_string(i));
      co_await NextFrame{};
    }
  }
  TimedSequence throws() {
    // The wait puts the throw into a later frame's resume instead of the startSequence call.
    co_await NextFrame{};
    throw std::runtime_error("boom");
  }
};

TEST(Sequence, RunsToItsFirstWaitInsideTheStarter) {
  World w;
  auto& r = w.node("R").addComponent<Runner>();
  r.startSequence(r.waitSeconds(1.0, "s"));
  EXPECT_EQ(r.steps, std::vector<std::string>{"s:begin"});
  EXPECT_EQ(w.scene().sequences().running(), 1u);
}

TEST(Sequence, SecondsResumesInTheFirstFrameAtOrPastItsDeadline) {
  World w(0.25f);  // exact binary fractions: frame 4 is at 1.0 s
  auto& r = w.node("R").addComponent<Runner>();
  r.startSequence(r.waitSeconds(1.0, "s"));  // started at time 0
  // Three frames reach 0.75 s, short of the deadline; the fourth lands exactly on 1.0 s, so
  // equality has to count as reached.
  w.frames(3);
  EXPECT_EQ(r.steps.size(), 1u);
  w.frames(1);
  EXPECT_EQ(r.steps.back(), "s:end@4");
  EXPECT_EQ(w.scene().sequences().running(), 0u);
}

TEST(Sequence, NextFrameWaitsExactlyOneFrame) {
  World w;
  w.frames(2);
  auto& r = w.node("R").addComponent<Runner>();
  r.startSequence(r.nextFrame());
  w.frames(1);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"nf:2", "nf:3"}));
}

TEST(Sequence, UntilAndWhileTestAtOnceThenOncePerFrame) {
  World w;
  auto& r = w.node("R").addComponent<Runner>();
  r.flag = true;
  r.startSequence(r.untilFlag());
  EXPECT_EQ(r.steps, std::vector<std::string>{"until:0"}) << "already true: no wait at all";
  EXPECT_EQ(r.polls, 1);

  r.steps.clear();
  r.polls = 0;
  // flag is still true here, so this wait holds where the Until above did not.
  r.startSequence(r.whileFlag());
  EXPECT_EQ(r.polls, 1);
  w.frames(3);
  EXPECT_EQ(r.polls, 4) << "one test per frame";
  r.flag = false;
  // The flag was cleared after frame 3, so the test made in frame 4 is the one that ends the wait.
  w.frames(1);
  EXPECT_EQ(r.steps, std::vector<std::string>{"while:4"});
}

TEST(Sequence, TwoSequencesOfOneBodyRunSideBySide) {
  World w;
  auto& r = w.node("R").addComponent<Runner>();
  r.startSequence(r.counter("a", 3));
  r.startSequence(r.counter("b", 3));
  w.frames(2);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"a0", "b0", "a1", "b1", "a2", "b2"}));
}

TEST(Sequence, ExceptionEndsOnlyThatSequenceAndIsLogged) {
  World w;
  auto& r = w.node("R").addComponent<Runner>();
  r.startSequence(r.throws());
  // Started after the throwing sequence, so c1 and c2 show that the frame loop carries on past the
  // exception.
  r.startSequence(r.counter("c", 3));
  w.frames(3);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"c0", "c1", "c2"}));
  ASSERT_FALSE(w.logEntries().empty());
  EXPECT_EQ(w.logEntries()[0].level, engine::LogLevel::Error);
  EXPECT_NE(w.logEntries()[0].text.find("boom"), std::string::npos);
}

TEST(Sequence, DeactivatingTheNodeDoesNotStopIt) {
  World w;
  auto& n = w.node("R");
  auto& r = n.addComponent<Runner>();
  r.startSequence(r.counter("k", 3));
  // k0 was already written by the start; k1 and k2 come from frames in which the node is inactive.
  n.setActive(false);
  w.frames(2);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"k0", "k1", "k2"}));
}

TEST(Sequence, DestroyingTheOwnerDestroysItsSequences) {
  World w;
  auto& n = w.node("R");
  auto& r = n.addComponent<Runner>();
  std::vector<std::string>* steps = &r.steps;
  (void)steps;
  // Ten steps are far more than one frame can use up, so a count of zero below can only come from
  // the destruction.
  r.startSequence(r.counter("k", 10));
  n.destroy();
  w.frames(1);  // the step of this frame still runs, then the owner goes
  EXPECT_EQ(w.scene().sequences().running(), 0u);
}

}  // namespace

namespace {

struct Holder : engine::Component {
  std::shared_ptr<int> token = std::make_shared<int>(0);
  bool go = false;
  engine::TimedSequence waitOwning(std::shared_ptr<int> t) {
    // The wait is a named local of the coroutine, so the copy of t in its lambda lives until the
    // coroutine's frame is destroyed.
    engine::HeldUntil done{[t, this] { return go; }};
    co_await done;
    ++*t;
  }
};

// The owning predicate lives exactly as long as its sequence, whether it ends or is destroyed.
TEST(Sequence, HeldWaitsReleaseWhatTheyOwn) {
  World w;
  auto& n = w.node("H");
  auto& h = n.addComponent<Holder>();
  auto token = h.token;
  h.startSequence(h.waitOwning(token));
  EXPECT_EQ(token.use_count(), 4) << "component, local, coroutine parameter, predicate";
  h.go = true;
  w.frames(1);
  EXPECT_EQ(*token, 1);
  // The component and the local remain; the parameter and the predicate went with the finished
  // sequence.
  EXPECT_EQ(token.use_count(), 2);
  // Without this reset the second run would finish at once and leave no waiting sequence to
  // destroy.
  h.go = false;
  h.startSequence(h.waitOwning(token));
  n.destroy();
  w.frames(1);
  EXPECT_EQ(token.use_count(), 1) << "destroying a waiting sequence frees its predicate once";
}

}  // namespace

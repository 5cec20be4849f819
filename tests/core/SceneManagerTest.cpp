// Scene loads by index: end-of-frame replacement, sequences destroyed, game time kept.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "tests/support/World.h"

using evacvr::test::World;

namespace {

// Writes each callback with the index of its scene into a shared list, so a test can compare the
// order of a whole frame. The list must be set before the first callback runs.
struct Loader : engine::Component {
  std::vector<std::string>* out = nullptr;
  bool requestInUpdate = false;
  void update() override {
    if (requestInUpdate) {
      scene().app().scenes().requestLoad(1);
      requestInUpdate = false;
      out->push_back("requested");
    }
  }
  void lateUpdate() override { out->push_back("late@" + std::to_string(scene().index())); }
  void onDisable() override { out->push_back("disable@" + std::to_string(scene().index())); }
  // Never finishes by itself, so its ticks can end only when something else destroys the sequence.
  engine::TimedSequence forever() {
    for (;;) {
      out->push_back("tick@" + std::to_string(scene().index()));
      co_await engine::NextFrame{};
    }
  }
};

TEST(SceneManager, LoadRequestedMidFrameTakesEffectAtItsEnd) {
  std::vector<std::string> events;  // outlives the world: unloading writes to it
  World w;
  Loader* first = nullptr;
  w.useSceneBuilders({[&](engine::Scene& s) {
                        first = &s.createNode("L").addComponent<Loader>();
                        first->out = &events;
                      },
                      [&](engine::Scene& s) { s.createNode("Second"); }});
  first->startSequence(first->forever());
  first->requestInUpdate = true;
  // Drops anything written while the sequence was started, leaving the events of the next frame
  // alone.
  events.clear();
  w.frames(1);
  // The request does not cut the frame short: the old scene still gets its tick and late update,
  // both as scene 0, and is disabled only after them.
  EXPECT_EQ(events, (std::vector<std::string>{"requested", "tick@0", "late@0", "disable@0"}));
  EXPECT_EQ(w.app.scenes().currentIndex(), 1);
  EXPECT_EQ(w.scene().sequences().running(), 0u);
  events.clear();
  w.frames(3);
  EXPECT_TRUE(events.empty()) << "the old scene's sequence must be gone";
}

TEST(SceneManager, GameTimeIsNotResetByLoads) {
  // Four frames of 0.5 s give 2.0, the frame that loads brings 2.5 and the next 3.0. A half is
  // exact in binary, so the sums carry no rounding error.
  World w(0.5f);
  w.useSceneBuilders({[](engine::Scene&) {}, [](engine::Scene&) {}});
  w.frames(4);
  w.app.scenes().requestLoad(1);
  w.frames(1);
  EXPECT_EQ(w.app.scenes().currentIndex(), 1);
  EXPECT_DOUBLE_EQ(w.app.time.time, 2.5);
  w.frames(1);
  EXPECT_DOUBLE_EQ(w.app.time.time, 3.0);
}

TEST(SceneManager, BadIndexKeepsTheSceneAndLogsAnError) {
  World w;
  w.useSceneBuilders({[](engine::Scene& s) { s.createNode("Keep"); }});
  // The table has one scene, so 0 is the only valid index. The request is followed by a frame
  // because loads take effect at a frame's end.
  w.app.scenes().requestLoad(7);
  w.frames(1);
  EXPECT_EQ(w.app.scenes().currentIndex(), 0);
  EXPECT_NE(w.scene().find("Keep"), nullptr);
  EXPECT_TRUE(w.logged("Scene 7 not loaded: scene index 7 is not in the scene table"));
}

TEST(SceneManager, PhysicsStepsFollowGameTimeAtTheFixedStep) {
  struct Fixed : engine::Component {
    int steps = 0;
    void fixedUpdate() override { ++steps; }
  };
  // 1.05 s divided by 0.02 s is 52.5, so the total lies half a step from either neighbour and
  // small rounding errors cannot change the count.
  World w(0.05f);
  auto& f = w.node("F").addComponent<Fixed>();
  w.frames(21);
  // start() runs before the physics steps of the first frame, so every step is seen.
  EXPECT_EQ(f.steps, 52) << "1.05 s of game time holds 52 fixed steps of 0.02 s";
}

TEST(SceneManager, FrameSlotsRunInTheirOrderWhateverTheInstallOrder) {
  using engine::FrameSlot;
  struct Probe : engine::Component {
    std::vector<std::string>* out = nullptr;
    void update() override { out->push_back("update"); }
    void lateUpdate() override { out->push_back("late"); }
    engine::TimedSequence ticks() {
      for (;;) {
        // Waits before it writes, unlike a sequence that writes first, so starting it adds no
        // event ahead of the frame under test.
        co_await engine::NextFrame{};
        out->push_back("sequence");
      }
    }
  };
  std::vector<std::string> events;
  // One frame lasts exactly one fixed step, so a single frame has time for a physics step.
  World w(engine::Time::kFixedStep);
  auto& probe = w.node("P").addComponent<Probe>();
  probe.out = &events;
  probe.startSequence(probe.ticks());
  // Deliberately out of running order: output is installed first yet must come last, so an
  // implementation that ran hooks as installed would fail.
  const std::vector<std::pair<FrameSlot, std::string>> slots = {
      {FrameSlot::Output, "output"},   {FrameSlot::AudioClocks, "audio"},
      {FrameSlot::Drivers, "drivers"}, {FrameSlot::VrInput, "vr"},
      {FrameSlot::UiPointer, "ui"},    {FrameSlot::Http, "http"},
      {FrameSlot::HeadPose, "head"},   {FrameSlot::Contacts, "contacts"}};
  for (const auto& [slot, name] : slots)
    w.app.hooks.install(slot, [&events, name](engine::Scene&) { events.push_back(name); });
  w.frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"contacts", "head", "http", "ui", "vr", "drivers",
                                              "audio", "update", "sequence", "late", "output"}));
}

TEST(SceneManager, AConnectedFrameHookStopsWithItsConnection) {
  World w;
  int calls = 0;
  {
    // The connection lives only to the end of this block. Its destruction removes the hook, so the
    // two later frames leave the count at 2.
    engine::Connection c =
        w.app.hooks.connect(engine::FrameSlot::Output, [&](engine::Scene&) { ++calls; });
    w.frames(2);
  }
  w.frames(2);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(w.app.hooks.count(engine::FrameSlot::Output), 0u);
}

}  // namespace

// Lifecycle order and per-frame calls of components.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "tests/support/World.h"

using evacvr::test::World;

namespace {

// Writes every hook it receives into a shared journal.
struct Journal : engine::Component {
  std::vector<std::string>* out = nullptr;
  std::string tag;
  void note(const std::string& what) {
    // Without a target the event is dropped. addComponent() runs before journal() can set out, so
    // a hook called from inside it would have nowhere to write.
    if (out) out->push_back(tag + ":" + what);
  }
  void onCreate() override { note("create"); }
  void onEnable() override { note("enable"); }
  void onDisable() override { note("disable"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void lateUpdate() override { note("late"); }
  void onDestroy() override { note("destroy"); }
};

Journal& journal(engine::Node& n, std::vector<std::string>& out, std::string tag) {
  auto& j = n.addComponent<Journal>();
  j.out = &out;
  j.tag = std::move(tag);
  return j;
}

TEST(Lifecycle, SceneLoadRunsCreateEnableThenStartBeforeFirstUpdate) {
  std::vector<std::string> events;  // outlives the world: unloading writes to it
  World w;
  w.useSceneBuilders({[&](engine::Scene& s) {
    auto& a = s.createNode("A");
    journal(a, events, "a");
    auto& b = s.createNode("B", &a);
    journal(b, events, "b");
    EXPECT_TRUE(events.empty()) << "no hook may run while the scene is being built";
  }});
  // Both hooks ran during the load, before any frame, and node by node: A is created and enabled
  // before B is created.
  EXPECT_EQ(events, (std::vector<std::string>{"a:create", "a:enable", "b:create", "b:enable"}));
  events.clear();
  w.frames(1);
  // Each phase covers the whole scene before the next begins, so b has started before a gets its
  // first update.
  EXPECT_EQ(events, (std::vector<std::string>{"a:start", "b:start", "a:update", "b:update",
                                              "a:late", "b:late"}));
}

TEST(Lifecycle, InactiveNodeGetsHooksWhenActivatedLater) {
  std::vector<std::string> events;  // outlives the world: unloading writes to it
  World w;
  engine::Node* late = nullptr;
  w.useSceneBuilders({[&](engine::Scene& s) {
    late = &s.createNode("Late");
    // Set before the component is added, so the load finds the node already inactive and gives it
    // no hooks.
    late->setActive(false);
    journal(*late, events, "l");
  }});
  w.frames(2);
  EXPECT_TRUE(events.empty());
  late->setActive(true);
  // No frame has run since setActive(), so create and enable come from that call itself. Start
  // waits for the next frame.
  EXPECT_EQ(events, (std::vector<std::string>{"l:create", "l:enable"}));
  events.clear();
  w.frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"l:start", "l:update", "l:late"}));
  events.clear();
  late->setActive(false);
  late->setActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"l:disable", "l:enable"}))
      << "create and start run once only";
}

TEST(Lifecycle, ParentDeactivationDisablesChildrenAndStopsUpdates) {
  std::vector<std::string> events;  // outlives the world: unloading writes to it
  World w;
  auto& parent = w.node("P");
  auto& child = w.node("C", &parent);
  journal(child, events, "c");
  w.frames(1);
  // Drops the events of the first frame, so what follows comes from the parent's change alone.
  events.clear();
  parent.setActive(false);
  // The child's own flag stays true; activeInHierarchy() also takes the parent into account.
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  w.frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"c:disable"}));
}

TEST(Lifecycle, DisabledComponentIsNotUpdatedAndNotStarted) {
  std::vector<std::string> events;  // outlives the world: unloading writes to it
  World w;
  auto& n = w.node("N");
  auto& j = journal(n, events, "n");
  j.setEnabled(false);
  // Discards what attaching and disabling wrote. No frame has run yet, so start is still
  // outstanding.
  events.clear();
  w.frames(2);
  EXPECT_EQ(events, std::vector<std::string>{});
  j.setEnabled(true);
  w.frames(1);
  // Start was held back through the two disabled frames and now comes before the first update.
  EXPECT_EQ(events, (std::vector<std::string>{"n:enable", "n:start", "n:update", "n:late"}));
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
  std::vector<std::string> events;  // outlives the world: unloading writes to it
  World w;
  auto& n = w.node("Gone");
  w.node("Child", &n);
  journal(n, events, "g");
  w.frames(1);
  events.clear();
  n.destroy();
  EXPECT_NE(w.scene().find("Gone"), nullptr) << "still there until the frame ends";
  w.frames(1);
  // The node still gets its full last frame. Disable and destroy follow after lateUpdate, and only
  // then does find() lose it.
  EXPECT_EQ(events, (std::vector<std::string>{"g:update", "g:late", "g:disable", "g:destroy"}));
  EXPECT_EQ(w.scene().find("Gone"), nullptr);
}

TEST(Lifecycle, UpdatesRunInSceneOrderDepthFirst) {
  std::vector<std::string> events;  // outlives the world: unloading writes to it
  World w;
  auto& a = w.node("A");
  auto& b = w.node("B");
  // A1 is created after B, and its journal is attached first. Neither order may matter: the
  // position in the tree decides, so A1 still runs between A and B.
  journal(w.node("A1", &a), events, "a1");
  journal(a, events, "a");
  journal(b, events, "b");
  w.frames(1);
  events.clear();
  w.frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"a:update", "a1:update", "b:update", "a:late",
                                              "a1:late", "b:late"}));
}

}  // namespace

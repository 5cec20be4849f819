/*
 * Covers how toggles and their group keep each other in step: membership order, one choice at a
 * time, switching off, silent and notifying changes, and destruction on either side. The Group
 * fixture wires up numbered toggles and logs their events as text, so the order of notifications
 * can be compared as a list. Two more tests look up a toggle's label in its subtree and tie the
 * check mark to the state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/support/World.h"

using namespace engine;
using evacvr::test::World;

namespace {

std::vector<std::string> names(const std::vector<Toggle*>& ts) {
  std::vector<std::string> out;
  for (Toggle* t : ts)
    out.push_back(t->node().name());
  return out;
}

// Member order matters on destruction, which runs from the bottom up: the connections end first,
// while the event list and the toggles in the world still exist.
struct Group {
  World w;
  ToggleGroup* group = nullptr;
  std::vector<Toggle*> toggles;
  std::vector<std::string> events;  // "name:on|off"
  std::vector<Connection> connections;

  explicit Group(int n, bool allowSwitchOff = false) {
    group = &w.node("Group").addComponent<ToggleGroup>();
    group->allowSwitchOff = allowSwitchOff;
    for (int i = 0; i < n; ++i) {
      Toggle& t = w.node("T" + std::to_string(i)).addComponent<Toggle>();
      t.setGroup(group);
      // The callback keeps this and a reference to the toggle, so a Group must not be copied or
      // moved once built.
      connections.push_back(t.onValueChanged.connect(
          [this, &t](bool on) { events.push_back(t.node().name() + (on ? ":on" : ":off")); }));
      toggles.push_back(&t);
    }
  }
  std::vector<bool> states() const {
    std::vector<bool> out;
    for (Toggle* t : toggles)
      out.push_back(t->isOn);
    return out;
  }
};

}  // namespace

TEST(Toggle, ActiveTogglesFollowSceneOrderForLoadedToggles) {
  World w;
  // Toggles on a hidden panel get no creation hooks at load; they still belong to the group, in
  // scene order, before and after the visible ones.
  w.useSceneBuilders({[](Scene& s) {
    Node& shown = s.createNode("Shown");
    Node& hidden = s.createNode("Hidden");
    hidden.setActive(false);
    Node& more = s.createNode("More");
    // The group comes last, so its own creation runs after the visible toggles'.
    auto& g = s.createNode("Languages").addComponent<ToggleGroup>();
    // Needed because four toggles start on; the case is about order, not about the rule of one
    // choice.
    g.allowSwitchOff = true;
    struct Entry {
      const char* name;
      Node* parent;
      bool on;
    };
    const Entry entries[] = {{"EN", &shown, true},
                             {"GR", &hidden, true},
                             {"SPA", &hidden, false},
                             {"GER", &more, true},
                             {"POR", &more, true}};
    for (const Entry& e : entries) {
      auto& t = s.createNode(e.name, e.parent).addComponent<Toggle>();
      // Sets the field directly instead of calling setGroup(), so membership has to be worked out
      // from the loaded scene.
      t.group = &g;
      t.isOn = e.on;
    }
  }});
  auto* g = w.scene().find("Languages")->getComponent<ToggleGroup>();
  EXPECT_EQ(names(g->toggles()), (std::vector<std::string>{"EN", "GR", "SPA", "GER", "POR"}));
  EXPECT_EQ(names(g->activeToggles()), (std::vector<std::string>{"EN", "GR", "GER", "POR"}));
}

TEST(Toggle, ActiveTogglesFollowRegistrationOrderInCode) {
  World w;
  auto& g = w.node("Group").addComponent<ToggleGroup>();
  g.allowSwitchOff = true;
  Toggle& a = w.node("A").addComponent<Toggle>();
  Toggle& b = w.node("B").addComponent<Toggle>();
  // B joins first although A was created first, so B leads the list. Leaving again is done with a
  // null group, as below.
  b.setGroup(&g);
  a.setGroup(&g);
  a.setIsOnWithoutNotify(true);
  EXPECT_EQ(names(g.toggles()), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(names(g.activeToggles()), (std::vector<std::string>{"A"}));
  a.setGroup(nullptr);
  EXPECT_EQ(names(g.toggles()), (std::vector<std::string>{"B"}));
}

TEST(Toggle, TurningOneOnTurnsTheOthersOffAndNotifiesThem) {
  Group f(3);
  f.toggles[0]->setIsOn(true);
  f.toggles[2]->setIsOn(true);
  EXPECT_EQ(f.states(), (std::vector<bool>{false, false, true}));
  // The toggle that gives way reports before the new choice does, so a listener to "T2:on" already
  // sees T0 off.
  EXPECT_EQ(f.events, (std::vector<std::string>{"T0:on", "T0:off", "T2:on"}));
}

TEST(Toggle, SwitchOffRules) {
  struct Case {
    bool allowSwitchOff;
    bool expectOn;
  };
  for (Case c : {Case{false, true}, Case{true, false}}) {
    Group f(2, c.allowSwitchOff);
    f.toggles[0]->setIsOn(true);
    f.events.clear();
    f.toggles[0]->setIsOn(false);
    // Without allowSwitchOff the group refuses to lose its last choice: the toggle stays on and no
    // event is raised. With it, the toggle goes off and reports the change.
    EXPECT_EQ(f.toggles[0]->isOn, c.expectOn) << "allowSwitchOff " << c.allowSwitchOff;
    EXPECT_EQ(f.events.empty(), c.expectOn);
    // A tap is the same request.
    f.toggles[0]->setIsOnWithoutNotify(true);
    f.toggles[0]->pointerClick();
    EXPECT_EQ(f.toggles[0]->isOn, c.expectOn);
  }
  // Turning everything off is always possible, and a fresh group may have none on.
  Group f(2);
  EXPECT_FALSE(f.group->anyTogglesOn());
  f.toggles[1]->setIsOn(true);
  // This group doesn't allow switching off, but the rule holds for single toggles; clearing the
  // whole group goes past it and still notifies.
  f.group->setAllTogglesOff();
  EXPECT_FALSE(f.group->anyTogglesOn());
  EXPECT_EQ(f.events.back(), "T1:off");
}

TEST(Toggle, SetWithoutNotifyRaisesNoEventWhileSetIsOnDoes) {
  Group f(2);
  // Deactivating T1's node makes it visible from outside whether T0's action list ran.
  f.toggles[0]->onValueChangedActions = {"deactivate T1"};
  f.toggles[0]->setIsOnWithoutNotify(true);
  f.toggles[1]->setIsOnWithoutNotify(true);  // silently turns T0 off too
  EXPECT_EQ(f.states(), (std::vector<bool>{false, true}));
  EXPECT_TRUE(f.events.empty());
  EXPECT_TRUE(f.toggles[1]->node().activeSelf());  // scene actions stayed silent as well

  f.toggles[0]->setIsOn(true);
  // The group turns T1 off with an event this time, because the change was started by the
  // notifying setter. T0's action then hides T1's node.
  EXPECT_EQ(f.events, (std::vector<std::string>{"T1:off", "T0:on"}));
  EXPECT_FALSE(f.toggles[1]->node().activeSelf());
  // Setting the current value is no change.
  f.toggles[0]->setIsOn(true);
  EXPECT_EQ(f.events.size(), 2u);
}

TEST(Toggle, DestroyedMembersLeaveTheGroup) {
  Group f(3, true);
  // After the next frame f.toggles[1] points to a destroyed toggle and must not be used, which is
  // why the fixture's states() isn't called here.
  f.toggles[1]->node().destroy();
  f.w.frames(1);
  EXPECT_EQ(f.group->toggles().size(), 2u);
  Toggle* survivor = f.toggles[0];
  f.group->node().destroy();
  f.w.frames(1);
  // The group clears the reference in its remaining members when it goes; otherwise the toggle
  // would reach into freed memory on its next change.
  EXPECT_EQ(survivor->group, nullptr);
  survivor->setIsOn(true);  // no group to touch any more
  EXPECT_TRUE(survivor->isOn);
}

TEST(Toggle, FindLabelSearchesTheNodeThenItsDescendants) {
  World w;
  Node& own = w.node("Own");
  own.addComponent<Text>().text = "Greek";
  w.node("Child", &own).addComponent<Text>().text = "child";

  // The search has to get past a branch without text, Background and its check mark, and then take
  // Label ahead of its later sibling.
  Node& deep = w.node("Deep");
  Node& background = w.node("Background", &deep);
  w.node("Checkmark", &background);
  Node& label = w.node("Label", &deep);
  label.addComponent<Text>().text = "Other EU";
  w.node("Later", &deep).addComponent<Text>().text = "later";

  // Being inactive must not hide the label: the text is found by structure, not by visibility.
  Node& hidden = w.node("Hidden");
  Node& hiddenLabel = w.node("Label", &hidden);
  hiddenLabel.addComponent<Text>().text = "No";
  hidden.setActive(false);

  Node& bare = w.node("Bare");
  w.node("Child", &bare);

  ASSERT_NE(findLabel(own), nullptr);
  EXPECT_EQ(findLabel(own)->text, "Greek");
  ASSERT_NE(findLabel(deep), nullptr);
  EXPECT_EQ(findLabel(deep)->text, "Other EU");
  ASSERT_NE(findLabel(hidden), nullptr);
  EXPECT_EQ(findLabel(hidden)->text, "No");
  EXPECT_EQ(findLabel(bare), nullptr);
}

namespace {

// The check mark follows the state however it changes, with or without events.
TEST(ToggleGraphic, ShownExactlyWhileOn) {
  evacvr::test::World w;
  auto& g = w.node("Group").addComponent<engine::ToggleGroup>();
  engine::Toggle* toggles[2];
  engine::Image* marks[2];
  for (int i = 0; i < 2; ++i) {
    auto& n = w.node("T" + std::to_string(i), &g.node());
    // The node stays inactive while its mark and group are wired, so the toggle first becomes
    // active with both in place and can bring the mark in line with its off state.
    n.setActive(false);
    toggles[i] = &n.addComponent<engine::Toggle>();
    marks[i] = &w.node("Check", &n).addComponent<engine::Image>();
    toggles[i]->graphic = marks[i];
    toggles[i]->setGroup(&g);
    n.setActive(true);
  }
  EXPECT_FALSE(marks[0]->enabled()) << "off when created";
  toggles[0]->setIsOn(true);
  EXPECT_TRUE(marks[0]->enabled());
  // The silent setter raises no event, so both marks must be updated by the state change itself
  // and not by a listener.
  toggles[1]->setIsOnWithoutNotify(true);
  EXPECT_TRUE(marks[1]->enabled());
  EXPECT_FALSE(marks[0]->enabled()) << "the group turned the other off, and its mark";
}

}  // namespace

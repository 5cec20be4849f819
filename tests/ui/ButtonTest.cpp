/*
 * Checks that a button's action entries and its code subscribers act on a live scene in the right
 * order, and that entries which can't be resolved are reported and passed over. Menu builds a
 * small tree whose Recorder logs each call along with the state of the panel, so one list of
 * strings shows both which operations ran and what the activate and deactivate entries had done by
 * then. The types are registered before any button is used, because the entries name component
 * types by text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Ui.h"
#include "tests/support/World.h"

using namespace engine;
using evacvr::test::World;

namespace {

// Records its operations and whether the node "Panel" was active at each call.
class Recorder : public Component {
 public:
  std::vector<std::string> calls;
  void Ping() { calls.push_back("Ping " + panelState()); }
  void Pong() { calls.push_back("Pong " + panelState()); }
  static void describe(TypeBuilder<Recorder>& b) {
    b.operation("Ping", &Recorder::Ping);
    b.operation("Pong", &Recorder::Pong);
  }

 private:
  // Finds the panel by path on each call instead of keeping a pointer, so a destroyed panel reads
  // as "hidden", just like an inactive one.
  std::string panelState() const {
    Node* p = scene().find("Menu/Panel");
    return p && p->activeSelf() ? "shown" : "hidden";
  }
};

struct Menu {
  World w;
  Recorder* recorder = nullptr;
  Node* panel = nullptr;
  Menu() {
    registerUiTypes(w.app.registry);
    w.app.registry.add<Recorder>("Recorder");
    Node& menu = w.node("Menu");
    panel = &w.node("Panel", &menu);
    recorder = &w.node("Main Menu", &menu).addComponent<Recorder>();
  }
};

}  // namespace

TEST(Button, ActionsRunInOrderThenCodeSubscribers) {
  Menu m;
  Button& b = m.w.node("Start").addComponent<Button>();
  // The node name itself holds a space, so the last two words are the type and the operation, and
  // what stands between them and "call" is the path. The last entry has extra blanks around its
  // words and must still run.
  b.onClickActions = {"call Menu/Main Menu Recorder Ping", "deactivate Menu/Panel",
                      "call Menu/Main Menu Recorder Pong", "activate Menu/Panel",
                      "  call   Menu/Main Menu   Recorder Ping  "};
  std::vector<std::string> order;
  // Reads the newest recorded call at the moment the event is raised. This relies on the actions
  // having run first, since back() on an empty vector is undefined.
  Connection c = b.onClick.connect([&] { order.push_back("code " + m.recorder->calls.back()); });
  b.click();
  EXPECT_EQ(m.recorder->calls,
            (std::vector<std::string>{"Ping shown", "Pong hidden", "Ping shown"}));
  EXPECT_TRUE(m.panel->activeSelf());
  EXPECT_EQ(order, (std::vector<std::string>{"code Ping shown"}));
  EXPECT_TRUE(m.w.logEntries().empty());

  // Disconnecting affects the code subscriber alone: the second click adds three more recorded
  // calls, making 6, while order stays at one.
  c.disconnect();
  b.click();
  EXPECT_EQ(order.size(), 1u);
  EXPECT_EQ(m.recorder->calls.size(), 6u);
}

TEST(Button, ScopedConnectionEndsWithItsOwner) {
  Menu m;
  Button& b = m.w.node("Start").addComponent<Button>();
  int calls = 0;
  {
    // Leaving the block destroys c and so ends the subscription, which is why the second click
    // leaves the count at 1.
    Connection c = b.onClick.connect([&] { ++calls; });
    b.click();
  }
  b.click();
  EXPECT_EQ(calls, 1);
  // A connection that outlives its signal is harmless.
  Connection late;
  {
    Signal<> s;
    late = s.connect([&] { ++calls; });
  }
  EXPECT_FALSE(late.connected());
}

TEST(Button, ValidateActionNamesWhatDoesNotResolve) {
  Menu m;
  struct Case {
    const char* entry;
    const char* error;  // nullptr: good
  };
  // A call entry can fail on its node, its type, the component on that node or the operation, and
  // each has its own message. "call Recorder Ping" has two words after the verb, which leaves none
  // for the path.
  const Case cases[] = {
      {"call Menu/Main Menu Recorder Ping", nullptr},
      {"activate Menu/Panel", nullptr},
      {"deactivate Menu", nullptr},
      {"call Menu/Nope Recorder Ping", "no node \"Menu/Nope\""},
      {"call Menu/Main Menu Recorder Bang", "\"Recorder\" has no operation \"Bang\""},
      {"call Menu/Main Menu Missing Ping", "unknown component type \"Missing\""},
      {"call Menu/Panel Recorder Ping", "node \"Menu/Panel\" has no \"Recorder\""},
      {"call Recorder Ping", "\"call\" needs a node path, a component type and an operation"},
      {"activate", "\"activate\" needs a node path"},
      {"show Menu/Panel", "unknown action \"show\" (expected call, activate or deactivate)"},
      {"   ", "empty action"},
  };
  for (const Case& c : cases) {
    auto error = Button::validateAction(m.w.scene(), c.entry);
    if (c.error)
      EXPECT_EQ(error.value_or("<none>"), c.error) << c.entry;
    else
      EXPECT_FALSE(error.has_value()) << c.entry << ": " << *error;
  }
}

TEST(Button, BadEntriesAreReportedOnCreationAndSkipped) {
  World w;
  registerUiTypes(w.app.registry);
  w.app.registry.add<Recorder>("Recorder");
  w.useSceneBuilders({[](Scene& s) {
    Node& menu = s.createNode("Menu");
    s.createNode("Panel", &menu);
    s.createNode("Main Menu", &menu).addComponent<Recorder>();
    Node& ok = s.createNode("OK", &menu);
    ok.attach(s.app().registry.find("Button")->create());
    // Set inside the builder, so the entries are in place when the scene's components are created
    // and checked. The messages are already logged when useSceneBuilders returns.
    ok.getComponent<Button>()->onClickActions = {"call Menu/Main Menu Recorder Ping",
                                                 "call Menu/Main Menu Recorder Bang",
                                                 "hide Menu/Panel", "deactivate Menu/Panel"};
  }});
  EXPECT_EQ(w.logTexts(),
            (std::vector<std::string>{
                "Button \"Menu/OK\": bad action \"call Menu/Main Menu Recorder Bang\": "
                "\"Recorder\" has no operation \"Bang\"",
                "Button \"Menu/OK\": bad action \"hide Menu/Panel\": unknown action \"hide\" "
                "(expected call, activate or deactivate)"}));
  w.clearLog();
  Node* ok = w.scene().find("Menu/OK");
  ok->getComponent<Button>()->click();
  auto* rec = w.scene().find("Menu/Main Menu")->getComponent<Recorder>();
  // The click runs the first and last entries around the two bad ones. Of those, the unknown
  // operation is logged again, while "hide" adds no second message.
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"Ping shown"}));
  EXPECT_FALSE(w.scene().find("Menu/Panel")->activeSelf());
  EXPECT_EQ(w.logTexts(), (std::vector<std::string>{
                              "Button \"Menu/OK\": action \"call Menu/Main Menu Recorder Bang\" "
                              "not run: \"Recorder\" has no operation \"Bang\""}));
}

TEST(Button, ATargetDestroyedLaterIsReportedNotTouched) {
  Menu m;
  Button& b = m.w.node("Start").addComponent<Button>();
  b.onClickActions = {"deactivate Menu/Panel", "call Menu/Main Menu Recorder Ping"};
  m.panel->destroy();
  m.w.frames(1);
  b.click();
  EXPECT_TRUE(
      m.w.logged("Button \"Start\": action \"deactivate Menu/Panel\" not run: no node "
                 "\"Menu/Panel\""));
  // The failed first entry doesn't stop the second one.
  EXPECT_EQ(m.recorder->calls, (std::vector<std::string>{"Ping hidden"}));
}

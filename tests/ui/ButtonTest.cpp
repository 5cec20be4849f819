/*
 * Checks what a click on a Button does: its text entries run against nodes of the scene, then the
 * subscribers connected in code. A Recorder component is the witness: entries call its operations
 * by name, and it keeps a list of the calls with the panel's state at that moment. Most tests
 * start from the same small menu and compare that list, the log or the text returned by
 * validateAction. One test builds its scene through a builder function instead, because it checks
 * what is logged while a scene loads.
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
  // One line per call in call order, so a test can compare the whole history at once.
  std::vector<std::string> calls;
  void Ping() { calls.push_back("Ping " + panelState()); }
  void Pong() { calls.push_back("Pong " + panelState()); }
  // Takes one parameter of each kind an entry can pass: text, whole number, number, and true or
  // false.
  void Note(std::string text, int whole, float number, bool flag) {
    calls.push_back("Note [" + text + "] " + std::to_string(whole) + " " + std::to_string(number) +
                    (flag ? " true" : " false"));
  }
  void Count(const std::string& text) { calls.push_back("Count " + text); }
  // The names given here are the ones a call entry can use, and the method signatures supply the
  // number and kinds of arguments that entries are checked against. An unregistered name such as
  // Bang is reported as no operation.
  static void describe(TypeBuilder<Recorder>& b) {
    b.operation("Ping", &Recorder::Ping);
    b.operation("Pong", &Recorder::Pong);
    b.operation("Note", &Recorder::Note);
    b.operation("Count", &Recorder::Count);
  }

 private:
  // Looks the panel up afresh at each call and reads its own active flag. A panel that no longer
  // exists also counts as "hidden", which the test with the destroyed target relies on.
  std::string panelState() const {
    Node* p = scene().find("Menu/Panel");
    return p && p->activeSelf() ? "shown" : "hidden";
  }
};

// The shared scene: Menu with the children Panel and Main Menu, the latter carrying the recorder.
// The pointers do not own anything; the nodes and components belong to the world's scene.
struct Menu {
  World w;
  Recorder* recorder = nullptr;
  Node* panel = nullptr;
  Menu() {
    registerUiTypes(w.app.registry);
    // Entries name component types by text, so the recorder needs a registered name as well as an
    // instance.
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
  // The last entry has extra spaces around and between its parts, which must not matter. The
  // single space inside "Main Menu" belongs to the node's name.
  b.onClickActions = {"call Menu/Main Menu Recorder Ping", "deactivate Menu/Panel",
                      "call Menu/Main Menu Recorder Pong", "activate Menu/Panel",
                      "  call   Menu/Main Menu   Recorder Ping  "};
  std::vector<std::string> order;
  // Stores the recorder's latest call, so the expected "code Ping shown" proves the subscriber ran
  // after the last entry and not between two of them.
  Connection c = b.onClick.connect([&] { order.push_back("code " + m.recorder->calls.back()); });
  b.click();
  // The middle call sees the panel hidden and the last one sees it shown, so each entry takes
  // effect before the next one runs.
  EXPECT_EQ(m.recorder->calls,
            (std::vector<std::string>{"Ping shown", "Pong hidden", "Ping shown"}));
  EXPECT_TRUE(m.panel->activeSelf());
  EXPECT_EQ(order, (std::vector<std::string>{"code Ping shown"}));
  EXPECT_TRUE(m.w.logEntries().empty());

  c.disconnect();
  b.click();
  EXPECT_EQ(order.size(), 1u);
  // Disconnecting affects the code subscriber alone: the entries run again and add three more
  // calls, 3 + 3 = 6, while order stays at one.
  EXPECT_EQ(m.recorder->calls.size(), 6u);
}

TEST(Button, ScopedConnectionEndsWithItsOwner) {
  Menu m;
  Button& b = m.w.node("Start").addComponent<Button>();
  int calls = 0;
  {
    // The connection is dropped at the closing brace, so the second click no longer reaches the
    // lambda and the count stays at 1.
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
  // Good entries first, then one row for each way an entry can fail: node, operation, type,
  // component on the node, missing parts, unknown verb and blank text. The messages are compared
  // in full, so a change of wording must be made here too.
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
    // The placeholder turns a missing error into a readable mismatch instead of an access to an
    // empty optional.
    if (c.error)
      EXPECT_EQ(error.value_or("<none>"), c.error) << c.entry;
    else
      EXPECT_FALSE(error.has_value()) << c.entry << ": " << *error;
  }
}

TEST(Button, CallsPassLiteralArgumentsOfTheParametersKinds) {
  Menu m;
  // A path word named like the type does not end the path early.
  Node& odd = m.w.node("Recorder Count", &m.w.node("Odd"));
  odd.addComponent<Recorder>();
  Button& b = m.w.node("Start").addComponent<Button>();
  b.onClickActions = {R"(call Menu/Main Menu Recorder Note "Two  \"Words\" \\" -7 2.5 true)",
                      R"(call Menu/Main Menu   Recorder   Note "" 0 -1 false)",
                      R"(call Odd/Recorder Count Recorder Count "x")"};
  b.click();
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty log.
  EXPECT_TRUE(m.w.logEntries().empty()) << m.w.logEntries().front().text;
  // std::to_string prints floats with six decimals, hence 2.500000 for 2.5.
  EXPECT_EQ(m.recorder->calls,
            (std::vector<std::string>{R"(Note [Two  "Words" \] -7 2.500000 true)",
                                      "Note [] 0 -1.000000 false"}));
  // The path is "Odd/Recorder Count", followed by type Recorder and operation Count, so the call
  // lands on this node's own recorder and not on the menu's.
  EXPECT_EQ(odd.getComponent<Recorder>()->calls, (std::vector<std::string>{"Count x"}));
}

TEST(Button, CallArgumentsAreCheckedAgainstTheParameters) {
  Menu m;
  // Argument numbers in the messages count from 1. 2147483648 is one more than a 32-bit int can
  // hold, so it is refused as a whole number rather than wrapped.
  const std::pair<const char*, const char*> cases[] = {
      {R"(call Menu/Main Menu Recorder Note "a" 1 2 false)", nullptr},
      {R"(call Menu/Main Menu Recorder Note "a" 1 2)",
       "\"Note\" takes 4 arguments (text, whole number, number, true or false), not 3"},
      {"call Menu/Main Menu Recorder Ping 1", "\"Ping\" takes no arguments, not 1"},
      {R"(call Menu/Main Menu Recorder Count "a" "b")", "\"Count\" takes 1 argument (text), not 2"},
      {R"(call Menu/Main Menu Recorder Note a 1 2 false)",
       "argument 1 of \"Note\": expected text in double quotes, not a"},
      {R"(call Menu/Main Menu Recorder Note "a" 1.5 2 false)",
       "argument 2 of \"Note\": expected whole number, not 1.5"},
      {R"(call Menu/Main Menu Recorder Note "a" 2147483648 2 false)",
       "argument 2 of \"Note\": expected whole number, not 2147483648"},
      {R"(call Menu/Main Menu Recorder Note "a" "1" 2 false)",
       "argument 2 of \"Note\": expected whole number, not a text in quotes"},
      {R"(call Menu/Main Menu Recorder Note "a" 1 inf false)",
       "argument 3 of \"Note\": expected number, not inf"},
      {R"(call Menu/Main Menu Recorder Note "a" 1 2 yes)",
       "argument 4 of \"Note\": expected true or false, not yes"},
      {R"(call Menu/Main Menu Recorder Bang "a")", "\"Recorder\" has no operation \"Bang\""},
      {R"(call Menu/Main Menu Recorder Count "a)", "a text argument has no closing quote"},
      {R"(call Menu/Main Menu Recorder Count "a"b)", "a space must follow a text argument"},
      {R"(call Menu/Main Menu Recorder Count "a\n")",
       "a text argument may escape only \\\" and \\\\"},
      {R"(call Menu/Main Menu "Recorder" Count)",
       "\"call\" needs a node path, a component type and an operation"},
  };
  for (const auto& [entry, error] : cases) {
    auto got = Button::validateAction(m.w.scene(), entry);
    if (error)
      EXPECT_EQ(got.value_or("<none>"), error) << entry;
    else
      EXPECT_FALSE(got.has_value()) << entry << ": " << *got;
  }
}

TEST(Button, BadEntriesAreReportedOnCreationAndSkipped) {
  World w;
  registerUiTypes(w.app.registry);
  w.app.registry.add<Recorder>("Recorder");
  // The entries are set inside the builder, so they are in place when the load checks them. Two
  // are good and two are bad, with a good one last to show that bad ones do not stop the list.
  w.useSceneBuilders({[](Scene& s) {
    Node& menu = s.createNode("Menu");
    s.createNode("Panel", &menu);
    s.createNode("Main Menu", &menu).addComponent<Recorder>();
    Node& ok = s.createNode("OK", &menu);
    ok.attach(s.app().registry.find("Button")->create());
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
  // Drops the messages from loading, so the later check sees those of the click alone.
  w.clearLog();
  Node* ok = w.scene().find("Menu/OK");
  ok->getComponent<Button>()->click();
  auto* rec = w.scene().find("Menu/Main Menu")->getComponent<Recorder>();
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"Ping shown"}));
  EXPECT_FALSE(w.scene().find("Menu/Panel")->activeSelf());
  // On the click the missing operation is reported again, but the unknown verb "hide" is passed
  // over without a second message.
  EXPECT_EQ(w.logTexts(), (std::vector<std::string>{
                              "Button \"Menu/OK\": action \"call Menu/Main Menu Recorder Bang\" "
                              "not run: \"Recorder\" has no operation \"Bang\""}));
}

TEST(Button, ATargetDestroyedLaterIsReportedNotTouched) {
  Menu m;
  Button& b = m.w.node("Start").addComponent<Button>();
  b.onClickActions = {"deactivate Menu/Panel", "call Menu/Main Menu Recorder Ping"};
  m.panel->destroy();
  // Destruction takes effect at the end of a frame, so one must run before the click.
  m.w.frames(1);
  b.click();
  EXPECT_TRUE(
      m.w.logged("Button \"Start\": action \"deactivate Menu/Panel\" not run: no node "
                 "\"Menu/Panel\""));
  // The failed first entry does not keep the second from running.
  EXPECT_EQ(m.recorder->calls, (std::vector<std::string>{"Ping hidden"}));
}

// The main menu's operations against a small menu built in code.
#include <gtest/gtest.h>

#include "Scripts/MainMenu.h"
#include "Scripts/Record.h"
#include "engine/core/SceneManager.h"
#include "engine/device/HeadlessDevice.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/support/World.h"

using evacvr::MainMenu;
using evacvr::test::World;

namespace {

// Notes panel switches, in order, so the reopening sequence can be checked.
struct PanelJournal : engine::Component {
  // Null until the fixture sets it, so switches that happen while the component is being added are
  // not noted.
  std::vector<std::string>* out = nullptr;
  void onEnable() override {
    if (out) out->push_back(node().name() + " on");
  }
  void onDisable() override {
    if (out) out->push_back(node().name() + " off");
  }
};

// Builds a whole menu in code: three toggle groups, the text fields, the panels and MainMenu
// itself, wired through the same public fields a scene would fill. The constructor's order
// matters, because MainMenu reads the record and its panels when it is switched on at the end.
struct Menu {
  // Declared before the world and so destroyed after it: a panel that reports being disabled while
  // the world is torn down still has a list to write to.
  std::vector<std::string> panelEvents;
  World w;
  MainMenu* menu = nullptr;
  // Keyed by node name. The map's sorted order is what makes onToggles() return sorted names.
  std::map<std::string, engine::Toggle*> toggles;

  // Puts the toggle under the group's node and joins it to the group. The "Label" child carries
  // the text that the Submit operations store; an empty label creates no such child.
  engine::Toggle* toggle(engine::ToggleGroup& g, const std::string& name,
                         const std::string& label) {
    auto& n = w.node(name, &g.node());
    auto& t = n.addComponent<engine::Toggle>();
    t.setGroup(&g);
    if (!label.empty()) w.node("Label", &n).addComponent<engine::Text>().text = label;
    toggles[name] = &t;
    return &t;
  }
  engine::InputField* field(const std::string& name) {
    return &w.node(name).addComponent<engine::InputField>();
  }

  // Builds the menu; `build` may change the record before MainMenu is created.
  explicit Menu(const std::function<void(evacvr::ParticipantRecord&)>& before = {}) {
    // Runs while MainMenu doesn't exist yet, so a record prepared here, such as lastMenu
    // "Scenarios", is already in place when the menu is created.
    if (before) before(evacvr::record(w.app));
    auto& langs = w.node("Languages").addComponent<engine::ToggleGroup>();
    auto& countries = w.node("Countries").addComponent<engine::ToggleGroup>();
    auto& disorder = w.node("Disorder").addComponent<engine::ToggleGroup>();
    // Lets a group stand with no toggle on, the state behind the "No option selected!" message.
    for (auto& g : {&langs, &countries, &disorder})
      g->allowSwitchOff = true;
    const char* langNames[] = {"EN_Lang", "GR_Lang", "SPA_LANG", "GER_LANG", "POR_LANG"};
    // Names and labels are paired by position: GR_Lang at index 1 takes kLanguages[1]. Changing
    // the order of one list without the other would give toggles the wrong text.
    for (int i = 0; i < 5; ++i)
      toggle(langs, langNames[i], evacvr::kLanguages[i]);
    const char* countryNames[] = {"CY", "SPA", "POR", "IRE", "GER", "OTH_EU", "OTH_NON_EU"};
    const char* countryTexts[] = {"Cyprus",  "Spain",    "Portugal",    "Ireland",
                                  "Germany", "Other EU", "Other non-EU"};
    for (int i = 0; i < 7; ++i)
      toggle(countries, countryNames[i], countryTexts[i]);
    toggle(disorder, "VS_YES", "Yes");
    toggle(disorder, "VS_NO", "No");

    auto& n = w.node("MainMenu");
    n.setActive(false);  // fields first, then creation, as a scene load does
    menu = &n.addComponent<MainMenu>();
    menu->userID = field("userID");
    menu->ID_2 = field("ID_2");
    menu->code_scenarios = field("code_scenarios");
    menu->code = &w.node("code").addComponent<engine::Text>();
    menu->Language_ToggleGroup = &langs;
    menu->Country_ToggleGroup = &countries;
    menu->VisionDisorder_ToggleGroup = &disorder;
    // Same order as langNames, since the loop below pairs them by index. The country fields
    // further down follow countryNames in the same way.
    engine::Toggle** langFields[] = {&menu->EN_Lang, &menu->GR_Lang, &menu->SPA_LANG,
                                     &menu->GER_LANG, &menu->POR_LANG};
    for (int i = 0; i < 5; ++i)
      *langFields[i] = toggles[langNames[i]];
    engine::Toggle** countryFields[] = {&menu->CY,  &menu->SPA,    &menu->POR,       &menu->IRE,
                                        &menu->GER, &menu->OTH_EU, &menu->OTH_NON_EU};
    for (int i = 0; i < 7; ++i)
      *countryFields[i] = toggles[countryNames[i]];
    menu->VS_YES = toggles["VS_YES"];
    menu->VS_NO = toggles["VS_NO"];
    // A row gives the panel's node name, the MainMenu field that points to it, and whether it
    // starts shown.
    struct P {
      const char* name;
      engine::Node* MainMenu::*field;
      bool active;
    } panels[] = {{"WelcomePanel", &MainMenu::WelcomePanel, true},
                  {"MainMenu_Panel", &MainMenu::MainMenu_Panel, false},
                  {"menu_buttons", &MainMenu::menu_buttons, true},
                  {"Scenarios_Panel", &MainMenu::Scenarios_Panel, false},
                  {"sc1", &MainMenu::sc1, false},
                  {"sc2", &MainMenu::sc2, false},
                  {"sc3", &MainMenu::sc3, false}};
    for (const auto& p : panels) {
      auto& pn = w.node(p.name);
      pn.setActive(p.active);
      pn.addComponent<PanelJournal>().out = &panelEvents;
      menu->*(p.field) = &pn;
    }
    // Drops whatever was noted during building, so the list holds only the switches MainMenu makes
    // from the next line on.
    panelEvents.clear();
    n.setActive(true);
  }
  evacvr::ParticipantRecord& record() { return evacvr::record(w.app); }
  std::vector<std::string> onToggles() {
    std::vector<std::string> out;
    for (auto& [name, t] : toggles)
      if (t->isOn) out.push_back(name);
    return out;
  }
};

// What gets stored is the label's text and not the toggle's node name: GR_Lang gives "Greek" and
// GER gives "Germany".
TEST(MainMenu, SubmitStoresTheChosenLabelText) {
  Menu m;
  m.toggles["GR_Lang"]->setIsOn(true);
  m.toggles["GER"]->setIsOn(true);
  m.toggles["VS_NO"]->setIsOn(true);
  m.menu->Submit_Language();
  m.menu->Submit_Country();
  m.menu->Submit_VisionDisorder();
  EXPECT_EQ(m.record().Language, "Greek");
  EXPECT_EQ(m.record().Country, "Germany");
  EXPECT_EQ(m.record().VisionDisorder, "No");
  EXPECT_EQ(m.w.logTexts(),
            (std::vector<std::string>{"Selected option: Greek", "Selected option: Germany",
                                      "Selected option: No"}));
}

// Two ways to have nothing to store. With no toggle on, the operation logs at Info level; with a
// toggle that has no label, it logs an error. In both the earlier value, here "Spain", has to
// survive.
TEST(MainMenu, NothingSelectedOrNoLabelLeavesTheRecord) {
  Menu m([](evacvr::ParticipantRecord& r) { r.Country = "Spain"; });
  m.menu->Submit_Country();
  m.menu->Submit_Language();
  EXPECT_EQ(m.record().Country, "Spain");
  EXPECT_EQ(m.record().Language, std::nullopt);
  EXPECT_EQ(m.w.logTexts(),
            (std::vector<std::string>{"No option selected!", "No option selected!"}));
  EXPECT_EQ(m.w.logEntries()[0].level, engine::LogLevel::Info);

  m.w.clearLog();
  // Added directly and not through toggle(), because it must join the country group without a
  // "Label" child.
  auto& bare =
      m.w.node("Bare", &m.menu->Country_ToggleGroup->node()).addComponent<engine::Toggle>();
  bare.setGroup(m.menu->Country_ToggleGroup);
  m.toggles["CY"]->setIsOnWithoutNotify(false);
  bare.setIsOn(true);
  m.menu->Submit_Country();
  EXPECT_EQ(m.record().Country, "Spain");
  ASSERT_EQ(m.w.logTexts(), std::vector<std::string>{"Legend not found in toggle!"});
  EXPECT_EQ(m.w.logEntries()[0].level, engine::LogLevel::Error);
}

// Each row starts from the same presets, SPA_LANG, CY and VS_YES. Greek, Germany and Yes must move
// the first two to GR_Lang and GER, while the last row shows that matching minds upper and lower
// case: "english" changes nothing.
TEST(MainMenu, UpdateTogglesFollowsTheTableAndLeavesUnmatchedFieldsAlone) {
  struct Case {
    evacvr::Text language, country, disorder;
    std::vector<std::string> expectOn;  // sorted by name
  } cases[] = {
      {"Greek", "Germany", "Yes", {"GER", "GR_Lang", "VS_YES"}},
      {"Portuguese", "Other non-EU", "No", {"OTH_NON_EU", "POR_LANG", "VS_NO"}},
      // Unmatched texts touch nothing: the preset toggles stay on.
      {"english", std::nullopt, "maybe", {"CY", "SPA_LANG", "VS_YES"}},
  };
  for (const auto& c : cases) {
    Menu m;
    m.toggles["SPA_LANG"]->setIsOnWithoutNotify(true);
    m.toggles["CY"]->setIsOnWithoutNotify(true);
    m.toggles["VS_YES"]->setIsOnWithoutNotify(true);
    int events = 0;
    // Connected after the presets are set, so the count covers only what UpdateToggles() does. A
    // single notification from it would fail the test.
    std::vector<engine::Connection> watch;
    for (auto& [_, t] : m.toggles)
      watch.push_back(t->onValueChanged.connect([&](bool) { ++events; }));
    m.record().Language = c.language;
    m.record().Country = c.country;
    m.record().VisionDisorder = c.disorder;
    m.menu->UpdateToggles();
    EXPECT_EQ(m.onToggles(), c.expectOn) << c.language.value_or("none");
    EXPECT_EQ(events, 0) << "restoring raises no change events";
  }
}

// Only real changes reach the journal: WelcomePanel and menu_buttons start shown and the others
// hidden, so reopening switches all seven once. The parent panel comes on before sc1 to sc3.
TEST(MainMenu, ReopensAtTheScenarioPanelInOrder) {
  Menu m([](evacvr::ParticipantRecord& r) { r.lastMenu = "Scenarios"; });
  EXPECT_EQ(m.panelEvents,
            (std::vector<std::string>{"WelcomePanel off", "MainMenu_Panel on", "menu_buttons off",
                                      "Scenarios_Panel on", "sc1 on", "sc2 on", "sc3 on"}));
  Menu fresh;
  EXPECT_TRUE(fresh.panelEvents.empty()) << "\"Main\" leaves the scene's panels as they are";
}

// The menu looks at the panel during its frame, so a frame has to run after each setActive()
// before the record is checked. Hiding the panel again doesn't bring back "Main".
TEST(MainMenu, ScenarioPanelShownSetsLastMenuAndSurvivesAReload) {
  Menu m;
  m.w.frames(1);
  EXPECT_EQ(m.record().lastMenu, "Main");
  m.menu->Scenarios_Panel->setActive(true);
  m.w.frames(1);
  EXPECT_EQ(m.record().lastMenu, "Scenarios");
  m.menu->Scenarios_Panel->setActive(false);
  m.w.frames(1);
  EXPECT_EQ(m.record().lastMenu, "Scenarios") << "once set it stays";
}

// Each frame copies userID into ID_2 and code_scenarios into code. Text typed into ID_2 thus lasts
// only until the next frame.
TEST(MainMenu, SecondIdentifierFieldFollowsTheFirstEveryFrame) {
  Menu m;
  m.menu->userID->setText("P-17");
  m.w.frames(1);
  EXPECT_EQ(m.menu->ID_2->text, "P-17");
  m.menu->ID_2->setText("typed here");
  // Called before another frame runs, otherwise the typed text would already be overwritten and
  // the record would get "P-17".
  m.menu->User2();
  EXPECT_EQ(m.record().ID, "typed here");
  m.w.frames(1);
  EXPECT_EQ(m.menu->ID_2->text, "P-17") << "reverts on the next frame";
  m.menu->userID_Button();
  EXPECT_EQ(m.record().ID, "P-17");
  m.menu->code_scenarios->setText("AB12");
  m.w.frames(1);
  EXPECT_EQ(m.menu->code->text, "AB12");
}

// All three scenarios ask for the same scene, 2, and differ only in the text left in the record.
// No frame is run, so requestedLoad() still shows the pending index. The tutorial asks for scene
// 1.
TEST(MainMenu, ScenariosStoreTheirTextAndLoadSceneTwo) {
  struct Case {
    void (MainMenu::*op)();
    const char* text;
  } cases[] = {{&MainMenu::Scenario1, "Diabetic Retinopathy"},
               {&MainMenu::Scenario2, "Macular Degeneration"},
               {&MainMenu::Scenario3, "Normal Vision"}};
  for (const auto& c : cases) {
    Menu m;
    (m.menu->*c.op)();
    EXPECT_EQ(m.record().Scenario_Selected, c.text);
    EXPECT_EQ(m.record().ID, std::nullopt) << "no identifier needed";
    EXPECT_EQ(m.w.app.scenes().requestedLoad(), 2);
  }
  Menu t;
  t.menu->Tutorial_Scene();
  EXPECT_EQ(t.w.app.scenes().requestedLoad(), 1);
}

TEST(MainMenu, OpenWebsiteOpensTheConfiguredAddress) {
  Menu m;
  // Supplies the address as the setting's value, so the test doesn't depend on any configuration
  // outside it.
  m.w.app.settings.declare("website-url", "", "https://project.example.org/about");
  m.menu->Open_Website();
  // The headless device keeps a list of addresses and opens no browser. The cast to a reference
  // throws if the world runs on another device, which fails the test.
  auto& d = dynamic_cast<engine::HeadlessDevice&>(*engine::device(m.w.app));
  EXPECT_EQ(d.openedUrls(), std::vector<std::string>{"https://project.example.org/about"});
}

}  // namespace

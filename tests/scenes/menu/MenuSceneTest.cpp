// The real flat scenes (main menu, after submission) loaded in-process, and the Greek menu script
// played by the built binary.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"

#include <cstring>
#include <nlohmann/json.hpp>

#include "Scripts/MainMenu.h"
#include "Scripts/MultiLanguage.h"
#include "Scripts/Record.h"
#include "Scripts/Wordings.h"
#include "app/AppSetup.h"
#include "engine/device/HeadlessDevice.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRaycast.h"
#include "tests/support/Process.h"
#include "tests/support/World.h"

using evacvr::test::runProcess;
using evacvr::test::TempDir;
using evacvr::test::World;

namespace {

// EVACVR_SOURCE_DIR has to expand to a string literal, because the path is formed by joining
// adjacent literals at compile time.
const std::string kGreekScript = EVACVR_SOURCE_DIR "/tests/scripts/menu-greek.json";

// The panels directly under the menu's column: exactly one of them shows at a time.
const std::vector<std::string> kTopPanels = {
    "WelcomePanel",      "Language_Panel",     "Username_Panel", "Details_Panel",
    "MainMenu_Panel",    "Settings_Scroll",    "About_Panel",    "PartnersScroll",
    "TheProject_Scroll", "Instructions_Scroll"};

// The fixture behind the in-process tests: build it, call load(), then act through tap() and
// type() and read the result with showing(), named() or the record. load(), tap() and type() each
// end by running one frame, so a test reads the state after the scene has reacted. An ASSERT
// inside these helpers only returns from the helper; the test itself goes on, with the failure
// already recorded.
struct SceneWorld : World {
  SceneWorld() {
    // EXPECT, not ASSERT: a fatal assertion expands to a return statement, which a constructor
    // does not accept.
    std::string error;
    EXPECT_TRUE(evacvr::setUpApp(app, evacvr::defaultPaths(), error)) << error;
  }
  void load(int index) {
    std::string error;
    ASSERT_TRUE(app.scenes().loadNow(index, &error)) << error;
    frames(1);
  }
  // Scene nodes are addressed by name alone, so a name used in these tests must be unique in its
  // scene. With duplicates the expectation fails and the first match is still returned; with no
  // match it throws, since a reference cannot stand for nothing, and the test ends there. Hidden
  // nodes are found as well, which the panel tests rely on.
  engine::Node& named(const std::string& name) {
    auto found = scene().findAllNamed(name);
    EXPECT_EQ(found.size(), 1u) << name;
    if (found.empty()) throw std::runtime_error("no node " + name);
    return *found.front();
  }
  // A control clicked where the participant would touch it: the pointer must reach it there.
  void tap(const std::string& name) {
    engine::Node& n = named(name);
    // The node hit need not be the control itself, so the comparison is made on the pointer target
    // that the hit resolves to. A panel lying over the control resolves to something else and
    // fails here.
    auto point = engine::screenPointOf(n);
    ASSERT_TRUE(point) << name;
    auto hit = engine::hitTest(scene(), *point);
    ASSERT_TRUE(hit) << name << " is not under the pointer at its centre";
    ASSERT_EQ(engine::pointerTargetOf(*hit->node), &n)
        << name << " is covered by " << hit->node->path();
    // The click goes straight to the node, whatever lies above it; only the checks before this
    // line tie it to what a pointer could really reach.
    engine::sendPointerClick(n);
    frames(1);
  }
  // Replaces the whole text of the field rather than appending to it. Unlike tap(), it does not
  // check that the field is visible or reachable.
  void type(const std::string& field, const std::string& text) {
    named(field).getComponent<engine::InputField>()->setText(text);
    frames(1);
  }
  // Joins the names of the visible top panels in the order of kTopPanels. Two open at once give,
  // for instance, "Username_Panel+Details_Panel" and none gives an empty string, so comparing with
  // a single name also proves that no other panel is open.
  std::string showing() {
    std::string out;
    for (const auto& p : kTopPanels)
      if (named(p).activeInHierarchy()) out += (out.empty() ? "" : "+") + p;
    return out;
  }
  // Looks the expected text up in the app's own content table, so the tests need no change when a
  // translation does. The language is an index into texts and is not range checked; the tests here
  // use 0 for English, 1 for Greek and 3 for German.
  std::string wording(const std::string& id, int language) {
    evacvr::Wording* w = app.get<evacvr::Wordings>().find(id);
    EXPECT_TRUE(w) << id;
    return w ? w->texts[language] : "";
  }
  evacvr::MainMenu& menu() { return *named("MainMenu").getComponent<evacvr::MainMenu>(); }
};

// The fields come from the type registry rather than from a list written here, so a reference
// newly registered on the menu is checked without touching this test. It must bear the name of its
// node.
TEST(MenuScene, EveryMainMenuReferenceIsSetToTheNodeNamedAfterIt) {
  SceneWorld w;
  w.load(0);
  evacvr::MainMenu& menu = w.menu();
  const engine::TypeInfo* type = w.app.registry.of<evacvr::MainMenu>();
  ASSERT_TRUE(type);
  int references = 0;
  for (const engine::FieldInfo& f : type->fields) {
    // The second toggle references point at the same toggles as the first.
    std::string name = f.name;
    // A field X_OR is looked up as node X. The length test keeps a bare "_OR" from being cut down
    // to an empty name.
    if (name.size() > 3 && name.ends_with("_OR")) name.resize(name.size() - 3);
    // Looked up before the kind of the field is known, so a field that is no reference but has no
    // node of its name already throws here.
    engine::Node& expected = w.named(name);
    if (f.kind == engine::FieldKind::NodeRef) {
      EXPECT_EQ(*static_cast<engine::Node**>(f.address(menu)), &expected) << f.name;
    } else if (f.kind == engine::FieldKind::ComponentRef) {
      const void* stored = nullptr;
      // The field is a pointer whose type differs from field to field, so its bits are copied out
      // untyped. The dynamic_cast below yields the address of the complete component object; the
      // two agree as long as the referenced type sits at the start of that object.
      std::memcpy(&stored, f.address(menu), sizeof stored);
      const void* want = nullptr;
      // There is no break: if a node carried several components that the field accepts, the last
      // one would be the expected one.
      for (const auto& c : expected.components())
        if (f.acceptsComponent(c.get())) want = dynamic_cast<const void*>(c.get());
      EXPECT_TRUE(want) << f.name << ": " << expected.path() << " has no " << f.refTypeName;
      EXPECT_EQ(stored, want) << f.name;
    } else {
      continue;
    }
    ++references;
  }
  // Fields of other kinds skip the counter, so adding a plain value to the registered fields of
  // MainMenu makes this comparison fail.
  EXPECT_EQ(references, static_cast<int>(type->fields.size())) << "MainMenu holds only references";
}

TEST(MenuScene, ToggleLabelsReadTheValueTextsAndLabelsAreLocalised) {
  SceneWorld w;
  w.load(0);
  evacvr::MainMenu& m = w.menu();
  const std::pair<engine::Toggle*, const char*> toggles[] = {
      {m.EN_Lang, "English"},     {m.GR_Lang, "Greek"},
      {m.SPA_LANG, "Spanish"},    {m.GER_LANG, "German"},
      {m.POR_LANG, "Portuguese"}, {m.CY, "Cyprus"},
      {m.SPA, "Spain"},           {m.POR, "Portugal"},
      {m.IRE, "Ireland"},         {m.GER, "Germany"},
      {m.OTH_EU, "Other EU"},     {m.OTH_NON_EU, "Other non-EU"},
      {m.VS_YES, "Yes"},          {m.VS_NO, "No"}};
  for (const auto& [toggle, value] : toggles) {
    ASSERT_TRUE(toggle) << value;
    engine::Text* label = engine::findLabel(toggle->node());
    ASSERT_TRUE(label) << value;
    EXPECT_EQ(label->text, value);
    // A label with this component would follow the chosen language, while the value has to read
    // the same in all of them.
    EXPECT_FALSE(label->node().getComponent<evacvr::MultilanguageText>()) << value;
    EXPECT_FALSE(toggle->isOn) << value << ": the participant chooses";
  }

  // Every other text, hidden panels included, is localised from the content table, unless it
  // shows what was typed (input fields and the scenario code).
  int localised = 0;
  // A return inside the lambda, including the one hidden in ASSERT_TRUE, leaves only the current
  // node; the walk carries on with the next, so one run reports each text that fails.
  w.scene().forEachNode([&](engine::Node& n) {
    auto* text = n.getComponent<engine::Text>();
    if (!text) return;
    // Only the direct parent counts: a text nested deeper inside a toggle would be treated as an
    // ordinary one and would have to be localised.
    const bool onToggle = n.parent() && n.parent()->getComponent<engine::Toggle>();
    if (onToggle && n.name() == "Meaning") return;  // the value's meaning: its own test
    const bool toggleValue = onToggle;
    const bool typed =
        (n.parent() && n.parent()->getComponent<engine::InputField>()) || text == m.code;
    auto* ml = n.getComponent<evacvr::MultilanguageText>();
    if (toggleValue || typed) {
      EXPECT_FALSE(ml) << n.path();
      return;
    }
    ASSERT_TRUE(ml) << n.path() << " \"" << text->text << "\" is not localised";
    ASSERT_TRUE(ml->label) << n.path();
    for (const std::string& wording : ml->label->texts)
      EXPECT_FALSE(wording.empty()) << n.path();
    EXPECT_EQ(text->text, ml->label->texts[0])
        << n.path() << ": English before a language is chosen";
    ++localised;
  });
  // Guards against passing emptily, should the walk find no localised text at all.
  EXPECT_GT(localised, 0);
}

// Beside each stored value, what it means to the participant: a language by its own name, a
// country or an answer in the participant's language (nothing in English, which would repeat it).
TEST(MenuScene, TogglesSayWhatTheirValueMeansInTheParticipantsLanguage) {
  struct Case {
    const char* toggle;
    const char* value;
    const char* english;  // the meaning shown in English, before or after choosing it
    const char* greek;
  };
  const Case cases[] = {{"GR_Lang", "Greek", "Ελληνικά", "Ελληνικά"},
                        {"POR_LANG", "Portuguese", "Português", "Português"},
                        {"CY", "Cyprus", "", "Κύπρος"},
                        {"OTH_NON_EU", "Other non-EU", "", "Χώρα εκτός ΕΕ"},
                        {"VS_NO", "No", "", "Όχι"}};
  SceneWorld w;
  w.load(0);
  for (const char* language : {"English", "Greek"}) {
    // The language is written straight into the record, without going through the menu, and the
    // panels are shown only afterwards, so that their texts are brought up to date on being shown.
    evacvr::record(w.app).Language = language;
    for (const char* panel : {"Language_Panel", "Details_Panel"}) {
      w.named(panel).setActive(true);
      w.frames(1);
    }
    // CY, for example, keeps the label "Cyprus" in both passes, while its meaning goes from empty
    // in the English pass to "Κύπρος" in the Greek one.
    for (const Case& c : cases) {
      engine::Node& toggle = w.named(c.toggle);
      EXPECT_EQ(engine::findLabel(toggle)->text, c.value) << c.toggle << " in " << language;
      engine::Node* meaning = toggle.find("Meaning");
      ASSERT_TRUE(meaning) << c.toggle;
      EXPECT_EQ(meaning->getComponent<engine::Text>()->text,
                std::string(language) == "Greek" ? c.greek : c.english)
          << c.toggle << " in " << language;
    }
    // Hidden again so that the pass for the next language really shows the panels anew; switching
    // on a panel that is already active would be no change.
    for (const char* panel : {"Language_Panel", "Details_Panel"})
      w.named(panel).setActive(false);
  }
  EXPECT_FALSE(w.named("EN_Lang").find("Meaning")) << "English needs no second name";
}

TEST(MenuScene, ControlsNavigateBetweenThePanelsAndBack) {
  SceneWorld w;
  w.load(0);
  EXPECT_EQ(w.showing(), "WelcomePanel");
  // One move of the walk: the control to tap, or "=text" to type into userID, and what showing()
  // must return afterwards. The moves build on each other, so their order matters. Answers given
  // on the first round still hold later: after Settings_Language, Language_Next works without a
  // new choice, and the way back to the menu leads through the username and details pages.
  struct Step {
    const char* control;
    const char* shows;
  } walk[] = {
      {"Welcome_Start", "Language_Panel"},
      {"Language_Back", "WelcomePanel"},
      {"Welcome_Start", "Language_Panel"},
      {"GR_Lang", "Language_Panel"},
      {"Language_Next", "Username_Panel"},
      {"Username_Back", "Language_Panel"},
      {"Language_Next", "Username_Panel"},
      {"=P 01", "Username_Panel"},
      {"Username_Next", "Details_Panel"},
      {"Details_Back", "Username_Panel"},
      {"Username_Next", "Details_Panel"},
      {"CY", "Details_Panel"},
      {"VS_YES", "Details_Panel"},
      {"Details_Next", "MainMenu_Panel"},
      {"Menu_Instructions", "Instructions_Scroll"},
      {"Instructions_Scroll_Back", "MainMenu_Panel"},
      {"Menu_Settings", "Settings_Scroll"},
      {"Settings_Language", "Language_Panel"},
      {"Language_Next", "Username_Panel"},
      {"Username_Next", "Details_Panel"},
      {"Details_Next", "MainMenu_Panel"},
      {"Menu_Settings", "Settings_Scroll"},
      {"Settings_Identifier", "Username_Panel"},
      {"Username_Next", "Details_Panel"},
      {"Details_Next", "MainMenu_Panel"},
      {"Menu_Settings", "Settings_Scroll"},
      {"Settings_Country", "Details_Panel"},
      {"Details_Next", "MainMenu_Panel"},
      {"Menu_Settings", "Settings_Scroll"},
      {"Settings_Disorder", "Details_Panel"},
      {"Details_Next", "MainMenu_Panel"},
      {"Menu_Settings", "Settings_Scroll"},
      {"Settings_Back", "MainMenu_Panel"},
      {"Menu_About", "About_Panel"},
      {"About_Partners", "PartnersScroll"},
      {"PartnersScroll_Back", "About_Panel"},
      {"About_Project", "TheProject_Scroll"},
      {"TheProject_Scroll_Back", "About_Panel"},
      {"About_Website", "About_Panel"},
      {"About_Panel_Back", "MainMenu_Panel"},
      {"Menu_Scenarios", "MainMenu_Panel"},
  };
  for (const auto& s : walk) {
    // "=P 01" types "P 01": the pointer is moved past the marker.
    if (s.control[0] == '=')
      w.type("userID", s.control + 1);
    else
      w.tap(s.control);
    EXPECT_EQ(w.showing(), s.shows) << "after " << s.control;
  }
  // The cast to a reference throws if the app runs on another kind of device, so a wrong setup
  // cannot go unnoticed.
  auto& device = dynamic_cast<engine::HeadlessDevice&>(*engine::device(w.app));
  // The whole list is compared, so About_Website must have opened its address exactly once and no
  // other step of the walk may have opened one.
  EXPECT_EQ(device.openedUrls(), std::vector<std::string>{w.app.settings.get("website-url")});

  // The scenario panel replaces the menu's buttons and brings the three scenarios.
  EXPECT_FALSE(w.named("menu_buttons").activeInHierarchy());
  for (const char* n : {"Scenarios_Panel", "sc1", "sc2", "sc3", "Scenarios_Tutorial"})
    EXPECT_TRUE(w.named(n).activeInHierarchy()) << n;
  w.tap("Scenarios_Back");
  EXPECT_TRUE(w.named("menu_buttons").activeInHierarchy());
  EXPECT_FALSE(w.named("Scenarios_Panel").activeInHierarchy());
  EXPECT_EQ(evacvr::record(w.app).lastMenu, "Scenarios") << "the panel was shown";

  w.tap("Menu_Scenarios");
  w.tap("Scenarios_Tutorial");
  // The frame run by tap() is enough for the scene change to have taken place.
  EXPECT_EQ(w.app.scenes().currentIndex(), 1);
  // Back from elsewhere, the menu opens at the scenarios, the welcome panel out of the way.
  w.load(0);
  // The same app loads the menu a second time, so the participant record lives on; a fresh world
  // would open at WelcomePanel, as at the start of this test.
  EXPECT_EQ(w.showing(), "MainMenu_Panel");
  EXPECT_FALSE(w.named("menu_buttons").activeInHierarchy());
  for (const char* n : {"Scenarios_Panel", "sc1", "sc2", "sc3"})
    EXPECT_TRUE(w.named(n).activeInHierarchy()) << n;
  w.tap("sc3");
  EXPECT_EQ(w.app.scenes().currentIndex(), 2);
  EXPECT_EQ(evacvr::record(w.app).Scenario_Selected, "Normal Vision");
}

// Each page's Next stays shut, in the disabled colours, until its choice is made; a tap on it
// then does nothing at all (the submit operations are not even called).
TEST(MenuScene, NextStaysDisabledUntilThePageIsAnswered) {
  SceneWorld w;
  w.load(0);
  w.tap("Welcome_Start");
  // The colour of an enabled button, taken from one that has just worked, serves as the reference
  // for all the Next buttons.
  const glm::vec4 primary = w.named("Welcome_Start").getComponent<engine::Image>()->color;
  auto looksOpen = [&](const char* next) {
    engine::Node& n = w.named(next);
    const bool open = n.getComponent<engine::Button>()->interactable;
    // Checks both directions: an open button in another colour fails, and so does a closed one
    // that still wears the primary colour.
    EXPECT_EQ(n.getComponent<engine::Image>()->color == primary, open) << next;
    return open;
  };
  // After each act, next names the button to inspect, open says whether it must accept a tap, and
  // shows is the panel that must be visible.
  struct Step {
    const char* act;  // a control to tap, or "=text" typed into userID
    const char* next;
    bool open;
    const char* shows;
  } steps[] = {
      {"Language_Next", "Language_Next", false, "Language_Panel"},
      {"POR_LANG", "Language_Next", true, "Language_Panel"},
      {"Language_Next", "Username_Next", false, "Username_Panel"},
      {"Username_Next", "Username_Next", false, "Username_Panel"},
      {"=   ", "Username_Next", false, "Username_Panel"},
      {"=P 01", "Username_Next", true, "Username_Panel"},
      {"Username_Next", "Details_Next", false, "Details_Panel"},
      {"Details_Next", "Details_Next", false, "Details_Panel"},
      {"GER", "Details_Next", false, "Details_Panel"},
      {"Details_Next", "Details_Next", false, "Details_Panel"},
      {"VS_NO", "Details_Next", true, "Details_Panel"},
      {"Details_Next", "Details_Next", true, "MainMenu_Panel"},
  };
  // Traced on the username page: a tap on the closed button changes nothing, three spaces leave it
  // closed, and "P 01" opens it. The details page needs both answers: GER alone keeps it closed
  // until VS_NO follows. The last row reads Details_Next after its panel has been left, where it
  // is still open.
  for (const auto& s : steps) {
    if (s.act[0] == '=')
      w.type("userID", s.act + 1);
    else
      w.tap(s.act);
    EXPECT_EQ(looksOpen(s.next), s.open) << "after " << s.act;
    EXPECT_EQ(w.showing(), s.shows) << "after " << s.act;
  }
  EXPECT_FALSE(w.logged("No option selected!"));
  const evacvr::ParticipantRecord& r = evacvr::record(w.app);
  EXPECT_EQ(r.Language, "Portuguese");
  EXPECT_EQ(r.ID, "P 01");
  EXPECT_EQ(r.Country, "Germany");
  EXPECT_EQ(r.VisionDisorder, "No");
}

TEST(MenuScene, NextPanelShowsTheChosenLanguageAndCheckMarksFollowTheChoice) {
  SceneWorld w;
  w.load(0);
  // The mark counts as shown only if its image is enabled and its node and all parents are active,
  // so it does not matter by which of these the toggle hides it.
  auto check = [&](const char* toggle) {
    return w.named(toggle).find("Box/Check")->getComponent<engine::Image>()->isActiveAndEnabled();
  };
  w.tap("Welcome_Start");
  w.tap("SPA_LANG");
  EXPECT_TRUE(check("SPA_LANG"));
  w.tap("GR_Lang");
  EXPECT_TRUE(check("GR_Lang"));
  EXPECT_FALSE(check("SPA_LANG")) << "the previous choice loses its mark";
  for (const char* other : {"EN_Lang", "GER_LANG", "POR_LANG"})
    EXPECT_FALSE(check(other)) << other;

  const std::string englishTitle = w.wording("menu.language.title", 0);
  w.tap("Language_Next");
  EXPECT_EQ(evacvr::record(w.app).Language, "Greek");
  const int greek = 1;
  EXPECT_EQ(w.named("Username_Panel").find("Title")->getComponent<engine::Text>()->text,
            w.wording("menu.identifier.title", greek));
  EXPECT_EQ(w.named("Username_Next").find("Label")->getComponent<engine::Text>()->text,
            w.wording("button.next", greek));
  w.tap("Username_Back");
  EXPECT_EQ(w.named("Language_Panel").find("Title")->getComponent<engine::Text>()->text,
            w.wording("menu.language.title", greek))
      << "shown again, so refreshed";
  // Without this the title check above would prove little: were the Greek wording the same as the
  // English, a title never refreshed would pass too.
  EXPECT_NE(englishTitle, w.wording("menu.language.title", greek));
}

TEST(MenuScene, ControlsLieInsideTheScreenAndAreNotCovered) {
  // Every control of every panel, on a landscape desktop and a portrait phone.
  for (auto [width, height] : {std::pair{1280, 720}, std::pair{540, 960}, std::pair{1080, 1920}}) {
    SceneWorld w;
    // The size is set before the scene loads, so even its first frame runs at this size.
    w.app.state<engine::Screen>() = {width, height};
    w.load(0);
    auto& canvas = *w.named("Canvas").getComponent<engine::Canvas>();
    // The bounds come from the canvas rather than from width and height, so that they are in the
    // same units as the control rectangles compared with them.
    const engine::UiRect screen = canvas.rect(w.app.state<engine::Screen>());
    // The loop starts with every top panel hidden, since one left open could cover the controls of
    // the view under test.
    for (const auto& p : kTopPanels)
      w.named(p).setActive(false);
    // The scenario panel's controls with the menu's own buttons hidden, as the participant sees
    // them.
    std::vector<std::vector<std::string>> views = {
        {"WelcomePanel"},      {"Language_Panel"},     {"Username_Panel"}, {"Details_Panel"},
        {"MainMenu_Panel"},    {"Settings_Scroll"},    {"About_Panel"},    {"PartnersScroll"},
        {"TheProject_Scroll"}, {"Instructions_Scroll"}};
    // A leading "-" means hide instead of show. The top panel has to stay the first entry, because
    // the clean-up after each view hides view.front().
    views.push_back({"MainMenu_Panel", "-menu_buttons", "Scenarios_Panel", "sc1", "sc2", "sc3"});
    for (const auto& view : views) {
      for (const auto& n : view)
        if (n[0] == '-')
          w.named(n.substr(1)).setActive(false);
        else
          w.named(n).setActive(true);
      // No frame runs between switching the panels and this walk, so rectangles and hits must
      // follow from the current state of the nodes alone.
      w.scene().forEachNode([&](engine::Node& n) {
        if (!n.activeInHierarchy() ||
            !(n.getComponent<engine::Button>() || n.getComponent<engine::Toggle>() ||
              n.getComponent<engine::InputField>()))
          return;
        auto r = engine::rectOf(n, w.app.state<engine::Screen>());
        ASSERT_TRUE(r) << n.path();
        EXPECT_TRUE(r->min.x >= screen.min.x && r->min.y >= screen.min.y &&
                    r->max.x <= screen.max.x && r->max.y <= screen.max.y)
            << n.path() << " leaves the " << width << "x" << height << " screen";
        auto hit = engine::hitTest(w.scene(), *engine::screenPointOf(n));
        ASSERT_TRUE(hit) << n.path();
        EXPECT_EQ(engine::pointerTargetOf(*hit->node), &n)
            << n.path() << " covered by " << hit->node->path();
      });
      w.named(view.front()).setActive(false);
      // Undoes what the scenario view changed, so the state does not depend on which view ran
      // before.
      w.named("menu_buttons").setActive(true);
      w.named("Scenarios_Panel").setActive(false);
    }
  }
}

TEST(ThanksScene, ThanksInTheParticipantsLanguageAndQuits) {
  SceneWorld w;
  // Set before the load, so the scene finds the language when it starts.
  evacvr::record(w.app).Language = "German";
  w.load(4);
  EXPECT_TRUE(w.logged("XR deinitialized.")) << "a flat scene leaves VR";
  const int german = 3;
  EXPECT_EQ(w.named("Title").getComponent<engine::Text>()->text, w.wording("after.title", german));
  EXPECT_EQ(w.named("Text").getComponent<engine::Text>()->text, w.wording("after.text", german));
  auto& device = dynamic_cast<engine::HeadlessDevice&>(*engine::device(w.app));
  // Zero beforehand shows that the single call counted below comes from the tap and not from
  // loading the scene.
  EXPECT_EQ(device.quitCalls(), 0);
  w.tap("Quit");
  EXPECT_EQ(device.quitCalls(), 1);
}

TEST(SceneTable, AllFiveScenesLoad) {
  auto r = runProcess({EVACVR_BINARY, "--check-scenes"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // An exact match: any further line on standard output fails the test as well.
  EXPECT_EQ(r.out, "all 5 scenes load\n");
}

TEST(GreekMenuScript, FillsTheRecordThroughTheMenuAndReachesTheScenario) {
  // Has to outlive the reads below, as both output files are written into this directory.
  TempDir dir;
  auto r = runProcess({EVACVR_BINARY, "--headless", "--script", kGreekScript, "--record-out",
                       dir.file("record.json"), "--log-jsonl", dir.file("log.jsonl")});
  // Exit 0 means every step ran, the last one waiting until scene 2 was loaded.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto record = nlohmann::json::parse(dir.read("record.json"));
  EXPECT_EQ(record["ID"], "GR-017");
  EXPECT_EQ(record["Country"], "Cyprus");
  EXPECT_EQ(record["Language"], "Greek");
  EXPECT_EQ(record["VisionDisorder"], "Yes");
  EXPECT_EQ(record["Scenario_Selected"], "Diabetic Retinopathy");
  EXPECT_EQ(record["lastMenu"], "Scenarios");

  std::vector<std::string> selected;
  // The log holds one JSON object per line, so each line is parsed on its own.
  std::istringstream log(dir.read("log.jsonl"));
  for (std::string line; std::getline(log, line);) {
    auto e = nlohmann::json::parse(line);
    if (e["text"].get<std::string>().starts_with("Selected option: ")) {
      EXPECT_EQ(e["scene"], 0);
      selected.push_back(e["text"]);
    }
  }
  // Compares order and number too: one message per answer, in the order of the pages. An answer
  // submitted twice would add an entry and fail.
  EXPECT_EQ(selected, (std::vector<std::string>{"Selected option: Greek", "Selected option: Cyprus",
                                                "Selected option: Yes"}));
}

}  // namespace

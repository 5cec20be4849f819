/*
 * Carries the participant's choices between the menu's widgets and the participant record, and
 * requests the tutorial or scenario scene. The submit methods store the text of a toggle's label,
 * and UpdateToggles compares that same text with fixed strings to set the toggles again, so labels
 * and strings must agree. While the scenario panel is active, update notes it in the record's
 * lastMenu, which onCreate tests to reopen that panel. Widget references may be unbound, so they
 * are checked before use.
 */
#include "Scripts/MainMenu.h"

#include "Scripts/Record.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Device.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace evacvr {

namespace {
void setActive(engine::Node* n, bool on) {
  if (n) n->setActive(on);
}

// Turns `match` on and every other toggle of `set` off, without raising their events.
template <std::size_t N>
void showOnly(engine::Toggle* const (&set)[N], std::size_t match) {
  // An unbound toggle is skipped but still takes up its index, so the toggles after it keep
  // matching their texts.
  for (std::size_t i = 0; i < N; ++i)
    if (set[i]) set[i]->setIsOnWithoutNotify(i == match);
}

// Index of `value` in `texts`, or N when it is none of them (or no value).
template <std::size_t N>
std::size_t indexOf(const Text& value, const char* const (&texts)[N]) {
  // N is one past the last index, which is why callers test the result against the array's length
  // before using a toggle set.
  if (!value) return N;
  for (std::size_t i = 0; i < N; ++i)
    if (*value == texts[i]) return i;
  return N;
}

// The order must follow the toggle set in UpdateToggles: "Portugal" is index 2 and turns POR on.
// The comparison is exact, so a label spelled differently would be stored but not restored.
constexpr const char* kCountries[] = {"Cyprus",  "Spain",    "Portugal",    "Ireland",
                                      "Germany", "Other EU", "Other non-EU"};
// Index 0 pairs with VS_YES and index 1 with VS_NO.
constexpr const char* kDisorder[] = {"Yes", "No"};
}  // namespace

void MainMenu::onCreate() {
  // With another value or none, the panels stay as the scene has them.
  if (record(*this).lastMenu != "Scenarios") return;
  setActive(WelcomePanel, false);
  setActive(MainMenu_Panel, true);
  setActive(menu_buttons, false);
  setActive(Scenarios_Panel, true);
  setActive(sc1, true);
  setActive(sc2, true);
  setActive(sc3, true);
}

void MainMenu::update() {
  // Unchanged text raises no change event, as with typing.
  if (ID_2 && userID && ID_2->text != userID->text) ID_2->setText(userID->text);
  // Assigned on every frame without a comparison, unlike ID_2, whose setText may raise a change
  // event.
  if (code && code_scenarios) code->text = code_scenarios->text;
  // Nothing in this class resets the value, so leaving the panel does not undo it; onCreate reads
  // it when a menu is next created.
  if (Scenarios_Panel && Scenarios_Panel->activeSelf()) record(*this).lastMenu = "Scenarios";
}

void MainMenu::userID_Button() {
  if (userID) record(*this).ID = userID->text;
}

// Writes the same record field as userID_Button, from the input that update keeps equal to userID.
void MainMenu::User2() {
  if (ID_2) record(*this).ID = ID_2->text;
}

// Takes the label of the first active toggle as the answer. With no group, no active toggle or no
// label it logs and returns before the assignment, so an earlier answer stays in the record.
void MainMenu::submit(engine::ToggleGroup* group, std::optional<std::string>& field) {
  std::vector<engine::Toggle*> on = group ? group->activeToggles() : std::vector<engine::Toggle*>{};
  if (on.empty()) {
    app().log.info("No option selected!");
    return;
  }
  engine::Text* label = engine::findLabel(on.front()->node());
  if (!label) {
    app().log.error("Legend not found in toggle!");
    return;
  }
  // The visible text is the stored value: a label reading "Spain" stores "Spain", which
  // UpdateToggles finds at index 1 and shows on SPA.
  field = label->text;
  app().log.info("Selected option: " + label->text);
}

void MainMenu::Submit_Country() {
  submit(Country_ToggleGroup, record(*this).Country);
}
void MainMenu::Submit_Language() {
  submit(Language_ToggleGroup, record(*this).Language);
}
void MainMenu::Submit_VisionDisorder() {
  submit(VisionDisorder_ToggleGroup, record(*this).VisionDisorder);
}

// Handles the three questions independently. An answer that is missing or not in its list leaves
// that question's toggles as they are.
void MainMenu::UpdateToggles() {
  const ParticipantRecord& r = record(*this);
  // The bounds 5, 7 and 2 are the lengths of the text arrays, which indexOf returns for no match.
  // An array, its bound and its toggle set must change together.
  if (std::size_t i = indexOf(r.Language, kLanguages); i < 5) {
    engine::Toggle* const set[] = {EN_Lang, GR_Lang, SPA_LANG, GER_LANG, POR_LANG};
    showOnly(set, i);
  }
  if (std::size_t i = indexOf(r.Country, kCountries); i < 7) {
    engine::Toggle* const set[] = {CY, SPA, POR, IRE, GER, OTH_EU, OTH_NON_EU};
    showOnly(set, i);
  }
  if (std::size_t i = indexOf(r.VisionDisorder, kDisorder); i < 2) {
    engine::Toggle* const set[] = {VS_YES, VS_NO};
    showOnly(set, i);
  }
}

void MainMenu::Tutorial_Scene() {
  app().scenes().requestLoad(1);
}

// Stores the scenario before requesting the load, so that the choice is already in the record when
// the next scene reads it.
void MainMenu::startScenario(const char* scenario) {
  record(*this).Scenario_Selected = scenario;
  app().scenes().requestLoad(2);
}

void MainMenu::Scenario1() {
  startScenario("Diabetic Retinopathy");
}
void MainMenu::Scenario2() {
  startScenario("Macular Degeneration");
}
void MainMenu::Scenario3() {
  startScenario("Normal Vision");
}

void MainMenu::Open_Website() {
  // Without a device the call does nothing. The address is read from the settings at the time of
  // the call.
  if (engine::Device* d = engine::device(app())) d->openUrl(app().settings.get("website-url"));
}

// The strings are the names under which fields and operations are registered; renaming one breaks
// whatever refers to it by the old name, even if the C++ member keeps its name.
void MainMenu::describe(engine::TypeBuilder<MainMenu>& b) {
  b.field("userID", &MainMenu::userID, "InputField")
      .field("code_scenarios", &MainMenu::code_scenarios, "InputField")
      .field("code", &MainMenu::code, "Text")
      .field("WelcomePanel", &MainMenu::WelcomePanel)
      .field("Language_Panel", &MainMenu::Language_Panel)
      .field("Username_Panel", &MainMenu::Username_Panel)
      .field("MainMenu_Panel", &MainMenu::MainMenu_Panel)
      .field("Settings_Scroll", &MainMenu::Settings_Scroll)
      .field("About_Panel", &MainMenu::About_Panel)
      .field("Scenarios_Panel", &MainMenu::Scenarios_Panel)
      .field("PartnersScroll", &MainMenu::PartnersScroll)
      .field("TheProject_Scroll", &MainMenu::TheProject_Scroll)
      .field("Instructions_Scroll", &MainMenu::Instructions_Scroll)
      .field("sc1", &MainMenu::sc1)
      .field("sc2", &MainMenu::sc2)
      .field("sc3", &MainMenu::sc3)
      .field("menu_buttons", &MainMenu::menu_buttons)
      .field("Country_ToggleGroup", &MainMenu::Country_ToggleGroup, "ToggleGroup")
      .field("Language_ToggleGroup", &MainMenu::Language_ToggleGroup, "ToggleGroup")
      .field("VisionDisorder_ToggleGroup", &MainMenu::VisionDisorder_ToggleGroup, "ToggleGroup")
      .field("ID_2", &MainMenu::ID_2, "InputField");
  // The toggles share one member type, so name and member pointer can sit in a table and be
  // registered by one loop instead of a long chain.
  struct Named {
    const char* name;
    engine::Toggle* MainMenu::*member;
  };
  static const Named kToggles[] = {
      {"EN_Lang", &MainMenu::EN_Lang},
      {"GR_Lang", &MainMenu::GR_Lang},
      {"SPA_LANG", &MainMenu::SPA_LANG},
      {"GER_LANG", &MainMenu::GER_LANG},
      {"POR_LANG", &MainMenu::POR_LANG},
      {"CY", &MainMenu::CY},
      {"SPA", &MainMenu::SPA},
      {"POR", &MainMenu::POR},
      {"IRE", &MainMenu::IRE},
      {"GER", &MainMenu::GER},
      {"OTH_EU", &MainMenu::OTH_EU},
      {"OTH_NON_EU", &MainMenu::OTH_NON_EU},
      {"VS_YES", &MainMenu::VS_YES},
      {"VS_NO", &MainMenu::VS_NO},
      {"EN_Lang_OR", &MainMenu::EN_Lang_OR},
      {"GR_Lang_OR", &MainMenu::GR_Lang_OR},
      {"SPA_LANG_OR", &MainMenu::SPA_LANG_OR},
      {"GER_LANG_OR", &MainMenu::GER_LANG_OR},
      {"POR_LANG_OR", &MainMenu::POR_LANG_OR},
      {"CY_OR", &MainMenu::CY_OR},
      {"SPA_OR", &MainMenu::SPA_OR},
      {"POR_OR", &MainMenu::POR_OR},
      {"IRE_OR", &MainMenu::IRE_OR},
      {"GER_OR", &MainMenu::GER_OR},
      {"OTH_EU_OR", &MainMenu::OTH_EU_OR},
      {"OTH_NON_EU_OR", &MainMenu::OTH_NON_EU_OR},
      {"VS_YES_OR", &MainMenu::VS_YES_OR},
      {"VS_NO_OR", &MainMenu::VS_NO_OR},
  };
  for (const auto& t : kToggles)
    b.field(t.name, t.member, "Toggle");
  b.operation("userID_Button", &MainMenu::userID_Button)
      .operation("User2", &MainMenu::User2)
      .operation("Submit_Country", &MainMenu::Submit_Country)
      .operation("Submit_Language", &MainMenu::Submit_Language)
      .operation("Submit_VisionDisorder", &MainMenu::Submit_VisionDisorder)
      .operation("UpdateToggles", &MainMenu::UpdateToggles)
      .operation("Tutorial_Scene", &MainMenu::Tutorial_Scene)
      .operation("Scenario1", &MainMenu::Scenario1)
      .operation("Scenario2", &MainMenu::Scenario2)
      .operation("Scenario3", &MainMenu::Scenario3)
      .operation("Open_Website", &MainMenu::Open_Website);
}

}  // namespace evacvr

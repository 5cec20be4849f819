// Localized labels: refreshed on activation only, from the record's language.
#include <gtest/gtest.h>

#include "Scripts/MultiLanguage.h"
#include "Scripts/Record.h"
#include "engine/ui/Text.h"
#include "tests/support/World.h"

using evacvr::test::World;

namespace {

// Builds a title under an inactive panel, so that its wordings are in place before the label first
// activates. A test then chooses that moment itself by activating the panel.
struct Label {
  World w;
  engine::Node* panel;
  engine::Text* text;
  evacvr::MultilanguageText* ml;
  explicit Label(evacvr::Text language) {
    evacvr::record(w.app).Language = std::move(language);
    panel = &w.node("Panel");
    // Comes before the title is created; under an active panel the label could wake with its
    // wordings still unset.
    panel->setActive(false);
    auto& n = w.node("Title", panel);
    text = &n.addComponent<engine::Text>();
    text->text = "authored";
    ml = &n.addComponent<evacvr::MultilanguageText>();
    ml->englishText = "Start";
    ml->greekText = "Έναρξη";
    ml->spanishText = "Comenzar";
    // The German case expects "" in place of "authored", so an empty wording is shown and not
    // treated as missing.
    ml->germanText = "";
    ml->portugueseText = "Começar";
  }
};

// Matching is case-sensitive: "English" is a known language but "english" is not, so that case and
// the unset language both leave the authored text alone.
TEST(MultilanguageText, ShowsTheWordingOfTheLanguageOnActivation) {
  struct Case {
    evacvr::Text language;
    const char* shown;
  } cases[] = {{"Spanish", "Comenzar"},
               {"Greek", "Έναρξη"},
               {"German", ""},
               {"english", "authored"},
               {std::nullopt, "authored"}};
  for (const auto& c : cases) {
    Label l(c.language);
    l.panel->setActive(true);
    EXPECT_EQ(l.text->text, c.shown) << c.language.value_or("none");
  }
}

TEST(MultilanguageText, ChangesOnlyWhenShownAgain) {
  Label l("English");
  l.panel->setActive(true);
  EXPECT_EQ(l.text->text, "Start");
  evacvr::record(l.w.app).Language = "Portuguese";
  l.w.frames(3);
  EXPECT_EQ(l.text->text, "Start") << "a visible label keeps its wording";
  // The label rereads the language when its panel goes from inactive to active, so both calls are
  // needed.
  l.panel->setActive(false);
  l.panel->setActive(true);
  EXPECT_EQ(l.text->text, "Começar");
  evacvr::record(l.w.app).Language = "nonsense";
  l.panel->setActive(false);
  l.panel->setActive(true);
  EXPECT_EQ(l.text->text, "Começar") << "no match keeps the earlier wording";
}

TEST(MultilanguageText, WordingsComeFromTheContentTableWhenALabelIsSet) {
  World w;
  evacvr::record(w.app).Language = "German";
  evacvr::Wording wording;
  wording.texts[3] = "Weiter";
  auto& n = w.node("Next");
  // Inactive while label is assigned, so the activation below is the first to read the table;
  // German takes texts[3].
  n.setActive(false);
  auto& text = n.addComponent<engine::Text>();
  n.addComponent<evacvr::MultilanguageText>().label = &wording;
  n.setActive(true);
  EXPECT_EQ(text.text, "Weiter");
}

}  // namespace

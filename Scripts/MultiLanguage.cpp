/*
 * Takes five wordings from an optional asset at creation, then on activation writes the one for
 * the participant's language into the Text on its own node.
 */
#include "Scripts/MultiLanguage.h"

#include "Scripts/Record.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"

namespace evacvr {

void MultilanguageText::onCreate() {
  if (!label) return;
  // This order must match languageIndex and Wording::texts; index 2 is Spanish in all of them.
  std::string* wordings[] = {&englishText, &greekText, &spanishText, &germanText, &portugueseText};
  for (int i = 0; i < 5; ++i)
    *wordings[i] = label->texts[i];
}

void MultilanguageText::onEnable() {
  language = record(*this).Language;
  text = node().getComponent<engine::Text>();
  UpdateLanguage();
}

void MultilanguageText::UpdateLanguage() {
  // Read again here because the method is also registered as an operation and can run without
  // onEnable.
  language = record(*this).Language;
  const std::string* wordings[] = {&englishText, &greekText, &spanishText, &germanText,
                                   &portugueseText};
  const int i = languageIndex(language);
  // Without a known language the text stays unchanged, whereas English with showEnglish off clears
  // it.
  if (i >= 0 && text) text->text = i == 0 && !showEnglish ? std::string() : *wordings[i];
}

void MultilanguageText::describe(engine::TypeBuilder<MultilanguageText>& b) {
  b.field("label", &MultilanguageText::label, "Wording")
      .field("englishText", &MultilanguageText::englishText)
      .field("greekText", &MultilanguageText::greekText)
      .field("spanishText", &MultilanguageText::spanishText)
      .field("germanText", &MultilanguageText::germanText)
      .field("portugueseText", &MultilanguageText::portugueseText)
      .field("showEnglish", &MultilanguageText::showEnglish)
      .operation("UpdateLanguage", &MultilanguageText::UpdateLanguage);
}

}  // namespace evacvr

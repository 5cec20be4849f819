#pragma once
// Shows a label's wording in the participant's language. The label is refreshed only when its
// object becomes active (first activation and every re-activation), never while it shows.

#include <optional>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {
class Text;
}

namespace evacvr {

// A label's wording in the five languages (English, Greek, Spanish, German, Portuguese), from
// the content table, so that wordings are authored in one place and not in scene files.
class Wording : public engine::Asset {
 public:
  std::string texts[5];
};

class MultilanguageText : public engine::Component {
 public:
  // When set (scene field "label", a wording id), the five wordings are taken from it on creation.
  Wording* label = nullptr;
  std::string englishText;
  std::string greekText;
  std::string spanishText;
  std::string germanText;
  std::string portugueseText;
  // False for a wording shown beside an English text it would only repeat (a toggle's stored
  // value): it then shows nothing in English.
  bool showEnglish = true;

  void onCreate() override;
  void onEnable() override;
  void UpdateLanguage();

  static void describe(engine::TypeBuilder<MultilanguageText>& b);

 private:
  std::optional<std::string> language;
  engine::Text* text = nullptr;
};

}  // namespace evacvr

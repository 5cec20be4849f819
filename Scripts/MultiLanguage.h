#pragma once
// Shows a label's wording in the participant's language. The label is refreshed only when its
// object becomes active (first activation and every re-activation), never while it shows.

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {
class Text;
}

namespace evacvr {

class MultilanguageText : public engine::Component {
 public:
  std::string englishText;
  std::string greekText;
  std::string spanishText;
  std::string germanText;
  std::string portugueseText;

  void onEnable() override;
  void UpdateLanguage();

  static void describe(engine::TypeBuilder<MultilanguageText>& b);

 private:
  std::optional<std::string> language;
  engine::Text* text = nullptr;
};

}  // namespace evacvr

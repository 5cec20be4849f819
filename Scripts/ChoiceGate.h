#pragma once
// Keeps a page's "Next" button shut until the page's choices are made: every listed toggle group
// has a toggle on and every listed input field holds more than blanks. While shut the button
// ignores clicks and takes the disabled colours (its own Image, and the first Text below it);
// checked every frame, so toggles restored without events count too.

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {
class Button;
class Image;
class InputField;
class Text;
class ToggleGroup;
}  // namespace engine

namespace evacvr {

class ChoiceGate : public engine::Component {
 public:
  std::vector<engine::ToggleGroup*> groups;
  std::vector<engine::InputField*> fields;
  glm::vec4 enabledColor{1, 1, 1, 1}, enabledTextColor{0, 0, 0, 1};
  glm::vec4 disabledColor{0.5f, 0.5f, 0.5f, 1}, disabledTextColor{1, 1, 1, 1};

  // Whether every choice of the page is made.
  bool ready() const;

  void onCreate() override;
  void update() override;

  static void describe(engine::TypeBuilder<ChoiceGate>& b);

 private:
  void show();

  engine::Button* button_ = nullptr;
  engine::Image* image_ = nullptr;
  engine::Text* label_ = nullptr;
};

}  // namespace evacvr

/*
 * Polls a page's inputs and mirrors the result onto its button. Creation looks up the button,
 * image and label once, and each frame then recomputes readiness from scratch, so nothing has to
 * subscribe to the inputs' events.
 */
#include "Scripts/ChoiceGate.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/ToggleGroup.h"

namespace evacvr {

namespace {

// Empty text counts as blank, since all_of holds on an empty range. The unsigned char parameter
// matters: isspace is undefined for negative char values.
bool blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

}  // namespace

void ChoiceGate::describe(engine::TypeBuilder<ChoiceGate>& b) {
  b.field("groups", &ChoiceGate::groups, "ToggleGroup")
      .field("fields", &ChoiceGate::fields, "InputField")
      .color("enabledColor", &ChoiceGate::enabledColor)
      .color("enabledTextColor", &ChoiceGate::enabledTextColor)
      .color("disabledColor", &ChoiceGate::disabledColor)
      .color("disabledTextColor", &ChoiceGate::disabledTextColor);
}

// A null entry counts as a choice not made and keeps the button shut; two empty lists leave it
// open.
bool ChoiceGate::ready() const {
  for (engine::ToggleGroup* g : groups)
    if (!g || !g->anyTogglesOn()) return false;
  for (const engine::InputField* f : fields)
    if (!f || blank(f->text)) return false;
  return true;
}

void ChoiceGate::onCreate() {
  button_ = node().getComponent<engine::Button>();
  image_ = node().getComponent<engine::Image>();
  label_ = node().getComponentInChildren<engine::Text>(true);
  show();
}

void ChoiceGate::update() {
  show();
}

// Each of the three parts is optional, so a button without a label still opens and shuts.
void ChoiceGate::show() {
  const bool open = ready();
  if (button_) button_->interactable = open;
  if (image_) image_->color = open ? enabledColor : disabledColor;
  if (label_) label_->color = open ? enabledTextColor : disabledTextColor;
}

}  // namespace evacvr

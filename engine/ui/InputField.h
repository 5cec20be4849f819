#pragma once
// A one-line text entry. Editing happens at the end of the text: typeText appends UTF-8 text
// (invalid bytes and control characters are dropped), backspace removes the last character (a
// whole UTF-8 sequence), submit ends the edit. Every change raises onValueChanged; ending the edit
// (submit, or focus moving elsewhere by a click) raises onEndEdit. The text is shown in
// `textComponent`, a Text the field keeps in step.

#include <string>

#include "engine/core/Registry.h"
#include "engine/core/Signal.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Text;

class InputField : public Selectable {
 public:
  std::string text;  // read freely; change it through setText so events and the label follow
  Text* textComponent = nullptr;
  Signal<const std::string&> onValueChanged;
  Signal<const std::string&> onEndEdit;

  void setText(std::string value);
  void setTextWithoutNotify(std::string value);

  bool isFocused() const { return focused_; }
  // Routes keyboard text here (through the UiPointer service), unfocusing the previous field.
  void focus();
  void unfocus();

  // Editing calls; they work whether or not the field is focused (the UiPointer routes keyboard
  // input to the focused one).
  void typeText(const std::string& utf8);
  void backspace();
  void submit();

  void pointerClick() override { focus(); }

  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;

  static void describe(TypeBuilder<InputField>& b);

 private:
  friend class UiPointer;
  void showText();
  bool focused_ = false;
};

// `utf8` with invalid sequences and control characters removed.
std::string sanitizeTyped(const std::string& utf8);
// `s` without its last UTF-8 character (empty stays empty).
std::string dropLastCharacter(const std::string& s);

}  // namespace engine

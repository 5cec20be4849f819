/*
 * Edits a line of UTF-8 text and keeps its label in step. Typing and backspace build a new string
 * and pass it to setText, which stores it, updates the label and then raises onValueChanged. Focus
 * is shared with the UiPointer service, so gaining or dropping it goes through there.
 */
#include "engine/ui/InputField.h"

#include "engine/core/App.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPointer.h"

namespace engine {

namespace {

bool isContinuation(unsigned char c) {
  // UTF-8 continuation bytes have the form 10xxxxxx.
  return (c & 0xC0) == 0x80;
}

// Decodes one UTF-8 sequence at s[i]; 0 when it is invalid (bad length, overlong, surrogate).
std::size_t decode(const std::string& s, std::size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t len = 0;
  char32_t min = 0;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    // The lead byte gives the length, its payload bits and the smallest code point that length may
    // encode. C3 A9 starts with 3, and the next byte makes it 0xE9.
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the string is invalid.
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if (!isContinuation(b)) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // C0 80 decodes to 0, below the two-byte minimum, and is rejected as overlong.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

bool isControl(char32_t cp) {
  // Covers the C0 range, DEL and the C1 range, so tabs and line breaks are dropped too.
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

}  // namespace

std::string sanitizeTyped(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    const std::size_t len = decode(utf8, i, cp);
    if (len == 0) {
      ++i;  // skip the bad byte and resynchronise on the next one
      continue;
    }
    if (!isControl(cp)) out.append(utf8, i, len);
    i += len;
  }
  return out;
}

std::string dropLastCharacter(const std::string& s) {
  if (s.empty()) return s;
  std::size_t i = s.size() - 1;
  // Step back over continuation bytes to the lead byte. This removes one code point, so a separate
  // combining accent goes before its base letter.
  while (i > 0 && isContinuation(static_cast<unsigned char>(s[i])))
    --i;
  return s.substr(0, i);
}

void InputField::setText(std::string value) {
  // An equal value raises no event.
  if (value == text) return;
  text = std::move(value);
  // The label is updated first, so handlers already see the new text there.
  showText();
  onValueChanged.emit(text);
}

void InputField::setTextWithoutNotify(std::string value) {
  text = std::move(value);
  showText();
}

void InputField::focus() {
  app().state<UiPointer>().focus(this);
}

void InputField::unfocus() {
  if (focused_) app().state<UiPointer>().focus(nullptr);
}

void InputField::typeText(const std::string& utf8) {
  const std::string clean = sanitizeTyped(utf8);
  // Input with nothing printable leaves the text alone.
  if (!clean.empty()) setText(text + clean);
}

void InputField::backspace() {
  if (!text.empty()) setText(dropLastCharacter(text));
}

void InputField::submit() {
  if (focused_) {
    // The flag is cleared before the service is told to let go of this field.
    focused_ = false;
    app().state<UiPointer>().dropFocus(*this);
  }
  // Raised even when the field had no focus.
  onEndEdit.emit(text);
}

void InputField::showText() {
  if (textComponent) textComponent->text = text;
}

void InputField::onEnable() {
  showText();
}

void InputField::onDisable() {
  // A hidden field stops taking keys; its edit is not ended by a panel switch.
  if (focused_) {
    focused_ = false;
    app().state<UiPointer>().dropFocus(*this);
  }
}

void InputField::lateUpdate() {
  // Catches direct writes to the public text, which reach the label here without raising an event.
  showText();
}

void InputField::describe(TypeBuilder<InputField>& b) {
  b.field("interactable", &InputField::interactable);
  b.field("text", &InputField::text);
  b.field("textComponent", &InputField::textComponent, "Text");
}

}  // namespace engine

/*
 * Drives an input field by typing, deleting and setting its text, and compares the field, its
 * label and the change events after each kind of edit. The text is UTF-8, so the cases make sure
 * that editing works on whole characters and that malformed bytes and control characters are
 * dropped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/support/World.h"

using namespace engine;
using evacvr::test::World;

TEST(InputField, TypingAndUtf8Backspace) {
  World w;
  Node& n = w.node("userID");
  auto& field = n.addComponent<InputField>();
  auto& label = w.node("Text", &n).addComponent<Text>();
  field.textComponent = &label;
  std::vector<std::string> changes;
  Connection c = field.onValueChanged.connect([&](const std::string& t) { changes.push_back(t); });

  field.typeText("Γειά");
  field.typeText(" σου");
  EXPECT_EQ(field.text, "Γειά σου");
  EXPECT_EQ(label.text, "Γειά σου");
  // Removes three Greek letters of two bytes each; a bytewise delete would leave half a letter
  // behind.
  for (int i = 0; i < 3; ++i)
    field.backspace();
  EXPECT_EQ(field.text, "Γειά ");
  field.typeText("€😀");
  field.backspace();
  EXPECT_EQ(field.text, "Γειά €");
  // Six characters are left, so the last four calls meet an empty field. They raise no event, and
  // the list below ends with a single "".
  for (int i = 0; i < 10; ++i)
    field.backspace();
  EXPECT_EQ(field.text, "");
  EXPECT_EQ(label.text, "");
  EXPECT_EQ(changes,
            (std::vector<std::string>{"Γειά", "Γειά σου", "Γειά σο", "Γειά σ", "Γειά ", "Γειά €😀",
                                      "Γειά €", "Γειά ", "Γειά", "Γει", "Γε", "Γ", ""}));
}

TEST(InputField, TypedTextDropsInvalidBytesAndControls) {
  struct Case {
    std::string typed, kept;
  };
  // "\xfey" works as byte 0xFE followed by y because y isn't a hex digit; a letter from a to f
  // there would be swallowed by the escape.
  const Case cases[] = {
      {"abc", "abc"},           {"a\nb\tc\x7f", "abc"}, {"\xce", ""},  // truncated Greek letter
      {"x\xff\xfey", "xy"},                                            // bytes that start nothing
      {"\xc0\xaf", ""},                                                // overlong "/"
      {"\xed\xa0\x80", ""},                                            // surrogate
      {"ñ\xc2\x85ü", "ñü"},                                            // C1 control between letters
      {"Ελληνικά", "Ελληνικά"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sanitizeTyped(c.typed), c.kept) << c.typed;
}

TEST(InputField, SetTextKeepsTheLabelAndEventsInStep) {
  World w;
  Node& n = w.node("ID_2");
  auto& field = n.addComponent<InputField>();
  auto& label = w.node("Text", &n).addComponent<Text>();
  field.textComponent = &label;
  int changes = 0;
  Connection c = field.onValueChanged.connect([&](const std::string&) { ++changes; });
  field.setText("P1");
  field.setText("P1");
  field.setTextWithoutNotify("P2");
  // Only the first setText counts: the second brings the same value, and the third change is
  // silent though it still updates the label.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(label.text, "P2");
  // A text set directly (as a scene file does) is shown by the next frame.
  field.text = "P3";
  w.frames(1);
  EXPECT_EQ(label.text, "P3");
}

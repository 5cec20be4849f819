/*
 * Translates alignment names to enum values and back, and describes a label's scene fields. One
 * table serves both directions, so the two cannot drift apart. The label stores the name itself,
 * and align() parses it on every call, so a changed string takes effect without further steps.
 */
#include "engine/ui/Text.h"

#include <array>
#include <utility>

#include "engine/core/App.h"
#include "engine/core/Node.h"

namespace engine {

namespace {
constexpr std::array<std::pair<const char*, TextAlignment>, 9> kAlignments{{
    {"UpperLeft", TextAlignment::UpperLeft},
    {"UpperCenter", TextAlignment::UpperCenter},
    {"UpperRight", TextAlignment::UpperRight},
    {"MiddleLeft", TextAlignment::MiddleLeft},
    {"MiddleCenter", TextAlignment::MiddleCenter},
    {"MiddleRight", TextAlignment::MiddleRight},
    {"LowerLeft", TextAlignment::LowerLeft},
    {"LowerCenter", TextAlignment::LowerCenter},
    {"LowerRight", TextAlignment::LowerRight},
}};
}  // namespace

std::optional<TextAlignment> parseTextAlignment(const std::string& text) {
  // The match is exact and case-sensitive: upperleft gives nullopt.
  for (const auto& [name, value] : kAlignments)
    if (text == name) return value;
  return std::nullopt;
}

const char* toString(TextAlignment a) {
  for (const auto& [name, value] : kAlignments)
    if (value == a) return name;
  return "UpperLeft";
}

TextAlignment Text::align() const {
  return parseTextAlignment(alignment).value_or(TextAlignment::UpperLeft);
}

void Text::onCreate() {
  // Only logs; the bad string stays in place and align() falls back on each call.
  if (!parseTextAlignment(alignment))
    app().log.error("Text \"" + node().path() + "\": unknown alignment \"" + alignment + "\"");
}

void Text::describe(TypeBuilder<Text>& b) {
  // Adds the fields shared by graphics before the label's own.
  describeGraphic(b);
  b.field("text", &Text::text);
  b.field("fontSize", &Text::fontSize);
  b.field("alignment", &Text::alignment);
  b.color("backdrop", &Text::backdrop);
}

Text* findLabel(Node& node) {
  return node.getComponentInChildren<Text>(true);
}

}  // namespace engine

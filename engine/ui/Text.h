#pragma once
// A text label. `alignment` is stored as text for scene files ("UpperLeft" .. "LowerRight").

#include <optional>
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class Node;

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

std::optional<TextAlignment> parseTextAlignment(const std::string& text);
const char* toString(TextAlignment a);

class Text : public Graphic {
 public:
  Text() { color = {0.196f, 0.196f, 0.196f, 1.0f}; }

  std::string text;
  int fontSize = 14;
  std::string alignment = "UpperLeft";
  // A plate filling the rect behind the text while there is text to show (none while alpha is 0),
  // so that text over the view keeps its contrast whatever is behind it.
  glm::vec4 backdrop{0, 0, 0, 0};

  // The parsed alignment; an unknown text counts as UpperLeft (reported once, on creation).
  TextAlignment align() const;
  void setAlign(TextAlignment a) { alignment = toString(a); }

  void onCreate() override;

  static void describe(TypeBuilder<Text>& b);
};

// The first Text on `node` or below it (depth first, scene order), inactive nodes included: a
// label's wording does not depend on whether its panel is showing.
Text* findLabel(Node& node);

}  // namespace engine

#pragma once
// The flat-scene pointer (mouse or touch) and keyboard focus (app.state<UiPointer>()). The
// windowed face and the participant script move it and press it; the platform step of every frame
// hit-tests it against the screen-space canvases, sends enter / exit to what it moved onto / off,
// and on a press sends a click. A press takes effect in the next frame's platform step and is
// visible through touchBegan() for that whole frame. Keyboard text goes to the focused field.

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "engine/ui/UiRaycast.h"

namespace engine {

class InputField;
class Node;
class Scene;
struct Time;

class UiPointer {
 public:
  glm::vec2 position{0.0f};  // pixels, origin top left
  bool present = true;       // false while the pointer is outside the view (no hover)

  void moveTo(glm::vec2 p) { position = p; }
  // A touch (or button press) begins at the current position.
  void press();
  bool touchBegan() const;

  // The node under the pointer that receives its events, and the last hit (any graphic).
  Node* hovered() const { return hovered_; }
  const std::optional<UiHit>& lastHit() const { return lastHit_; }

  InputField* focused() const { return focused_; }
  void focus(InputField* field);  // nullptr: nothing focused; the previous one ends its edit

  // Keyboard input for the focused field; ignored when nothing is focused.
  void typeText(const std::string& utf8);
  void backspace();
  void submit();

  // Frame work, called by the platform hook that installUi adds.
  void step(Scene& scene);
  // Forgets everything that belongs to a node subtree about to go (or to an unloaded scene).
  void forget(Node& subtreeRoot);
  void reset();

  void bindClock(const Time* t) { clock_ = t; }

 private:
  friend class InputField;
  void setHovered(Node* n);
  void dropFocus(InputField& field) {
    if (focused_ == &field) focused_ = nullptr;
  }

  const Time* clock_ = nullptr;
  std::uint64_t pressFrame_ = 0;  // 0: no press
  Node* hovered_ = nullptr;
  std::optional<UiHit> lastHit_;
  InputField* focused_ = nullptr;
};

}  // namespace engine

/*
 * Tracks hover, presses and keyboard focus for the pointer. A step hit-tests the position and
 * updates the hover, then handles focus and the click if a press belongs to this frame. The node
 * and field pointers are borrowed, so forget has to run before a subtree is destroyed, and reset
 * when a whole scene has gone.
 */
#include "engine/ui/UiPointer.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/InputField.h"

namespace engine {

namespace {
bool within(const Node* n, const Node& root) {
  return n && (n == &root || n->isDescendantOf(root));
}
}  // namespace

void UiPointer::press() {
  // Between frames the clock shows the last frame, so the press belongs to the next one.
  pressFrame_ = clock_ ? clock_->frame + 1 : 0;
}

bool UiPointer::touchBegan() const {
  // A press made while the clock shows 7 stores 8, and this is true only while the clock shows 8,
  // so nothing has to clear it.
  return clock_ && pressFrame_ != 0 && clock_->frame == pressFrame_;
}

void UiPointer::focus(InputField* field) {
  if (focused_ == field) return;
  InputField* previous = focused_;
  // Changed before onEndEdit is emitted, so a listener that reads or moves the focus starts from
  // the new value.
  focused_ = field;
  if (field) field->focused_ = true;
  if (previous) {
    previous->focused_ = false;
    previous->onEndEdit.emit(previous->text);
  }
}

void UiPointer::typeText(const std::string& utf8) {
  if (focused_) focused_->typeText(utf8);
}

void UiPointer::backspace() {
  if (focused_) focused_->backspace();
}

void UiPointer::submit() {
  if (focused_) focused_->submit();
}

void UiPointer::setHovered(Node* n) {
  if (n == hovered_) return;
  Node* previous = hovered_;
  hovered_ = n;
  if (previous) sendPointerExit(*previous);
  if (n) sendPointerEnter(*n);
}

void UiPointer::step(Scene& scene) {
  lastHit_ = present ? hitTest(scene, position) : std::nullopt;
  Node* target = lastHit_ ? pointerTargetOf(*lastHit_->node) : nullptr;
  setHovered(target);
  if (!touchBegan()) return;
  // A press anywhere but on the focused field ends its edit; a field that is clicked takes focus.
  if (focused_ && (!target || &focused_->node() != target)) focus(nullptr);
  if (target) sendPointerClick(*target);
}

void UiPointer::forget(Node& root) {
  if (within(hovered_, root)) hovered_ = nullptr;
  if (lastHit_ && within(lastHit_->node, root)) lastHit_.reset();
  if (focused_ && within(&focused_->node(), root)) {
    // Cleared without calling focus, so no onEndEdit is emitted for a field that is going away.
    focused_->focused_ = false;
    focused_ = nullptr;
  }
}

void UiPointer::reset() {
  hovered_ = nullptr;
  lastHit_.reset();
  // Unlike forget, this does not write to the field, which may already be destroyed.
  focused_ = nullptr;
}

}  // namespace engine

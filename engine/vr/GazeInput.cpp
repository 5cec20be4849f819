#include "engine/vr/GazeInput.h"

namespace engine {

void GazeInput::reportTouch(bool onViewerButton) {
  // Two touches before one frame still begin one touch; any of them on a plain screen point counts.
  pendingOnButton_ = pending_ ? (pendingOnButton_ && onViewerButton) : onViewerButton;
  pending_ = true;
}

void GazeInput::beginFrame() {
  began_ = pending_;
  onViewerButton_ = pending_ && pendingOnButton_;
  pending_ = pendingOnButton_ = false;
}

}  // namespace engine

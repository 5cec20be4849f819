#pragma once
// Screen touches as the gaze pointer sees them (the viewer's trigger). The participant script's
// click step or the windowed face reports a touch; it counts in the next frame only, latched by
// beginFrame() at the start of FrameSlot::VrInput. A touch on the viewer's own gear or close button
// is reported as such so that it clicks nothing.

namespace engine {

class GazeInput {
 public:
  void reportTouch(bool onViewerButton = false);
  void beginFrame();

  // A touch began in this frame.
  bool touchBegan() const { return began_; }
  // The touch of this frame landed on the viewer's gear or close button.
  bool touchOnViewerButton() const { return onViewerButton_; }

 private:
  bool pending_ = false;
  bool pendingOnButton_ = false;
  bool began_ = false;
  bool onViewerButton_ = false;
};

}  // namespace engine

#pragma once
// The runtime's gaze pointer (the reticle), on the head camera's node. Once per frame, in
// FrameSlot::VrInput, it casts a ray from its node along the node's forward (in flat scenes:
// through the pointer's screen point when a ScreenRaySource gives one), at most maxDistance long,
// and keeps the nearest node hit. Nodes whose layer is outside interactionLayerMask are seen (they
// hide what is behind them) but never notified. On a change of node: exit to the previous one, then
// enter to the new one; nothing hit: exit and forget. In a frame in which a touch begins (not on
// the viewer's own buttons) the node hit gets a click. Notifications reach every GazeTarget on it:
// enter and click only its enabled ones, exit all of them (an exit only resets). Exit goes to the
// node that got the enter, also when the pointer is disabled; a destroyed node is forgotten, and
// an unloading scene is told nothing.

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Signal.h"

namespace engine {

class Node;

class GazePointer : public Component {
 public:
  float maxDistance = 10.0f;
  int interactionLayerMask = -1;  // bit per layer; all layers by default

  // One frame of pointer work; called by the VR layer's platform hook.
  void step();

  // The node the ray hits now, interactive or not; nullptr when nothing is hit.
  Node* currentObject() const { return current_; }
  // Whether currentObject() is on the interaction layer.
  bool isGazingAtInteractive() const;
  // What the reticle shows: the largest dwell progress of the enabled targets on currentObject()
  // that would activate now; none over anything else (a wall, a gaze timer, a busy target).
  std::optional<float> dwellProgress() const;

  void onCreate() override;
  void onDisable() override;

  static void describe(TypeBuilder<GazePointer>& b);

 private:
  bool interactive(const Node& n) const;
  void ray(glm::vec3& origin, glm::vec3& direction);
  void leaveCurrent();
  void forgetWithin(Node& destroyed);

  Node* current_ = nullptr;
  bool enterSent_ = false;  // exit goes exactly to the node that received the enter
  Connection destroying_;
};

}  // namespace engine

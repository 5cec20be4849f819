#include "engine/vr/GazePointer.h"

#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/Raycast.h"
#include "engine/vr/GazeInput.h"
#include "engine/vr/GazeTarget.h"
#include "engine/vr/ScreenRaySource.h"
#include "engine/vr/VrRuntime.h"

namespace engine {

namespace {

// Handlers may add components or deactivate the node, so walk a snapshot.
template <class Fn>
void notify(Node& node, bool enabledOnly, Fn fn) {
  std::vector<Component*> targets;
  for (const auto& c : node.components())
    if (dynamic_cast<GazeTarget*>(c.get()) && (!enabledOnly || c->enabled()))
      targets.push_back(c.get());
  for (Component* c : targets)
    fn(*dynamic_cast<GazeTarget*>(c));
}

}  // namespace

void GazePointer::describe(TypeBuilder<GazePointer>& b) {
  b.field("maxDistance", &GazePointer::maxDistance)
      .field("interactionLayerMask", &GazePointer::interactionLayerMask);
}

void GazePointer::onCreate() {
  destroying_ = scene().onNodeDestroying.connect([this](Node& d) { forgetWithin(d); });
}

void GazePointer::onDisable() {
  // A pointer that stops looking must not leave a target believing it is still gazed at. While
  // the whole scene unloads (its root goes inactive first) the targets go too: tell them nothing.
  if (scene().root().activeInHierarchy()) {
    leaveCurrent();
  } else {
    current_ = nullptr;
    enterSent_ = false;
  }
}

bool GazePointer::interactive(const Node& n) const {
  return n.layer >= 0 && n.layer < 32 &&
         (static_cast<unsigned>(interactionLayerMask) & (1u << n.layer)) != 0;
}

bool GazePointer::isGazingAtInteractive() const {
  return current_ && interactive(*current_);
}

std::optional<float> GazePointer::dwellProgress() const {
  if (!current_ || !current_->activeInHierarchy()) return std::nullopt;
  std::optional<float> best;
  for (const auto& c : current_->components()) {
    auto* target = dynamic_cast<const GazeTarget*>(c.get());
    if (!target || !c->isActiveAndEnabled()) continue;
    if (auto p = target->dwellProgress(); p && (!best || *p > *best)) best = p;
  }
  return best;
}

void GazePointer::ray(glm::vec3& origin, glm::vec3& direction) {
  origin = node().position();
  direction = node().forward();
  VrRuntime* runtime = vrRuntime(app());
  if (runtime && runtime->isRunning()) return;
  auto* source = app().find<ScreenRaySource>();
  if (!source || !source->screenRay) return;
  if (auto r = source->screenRay(app())) {
    origin = r->first;
    direction = r->second;
  }
}

void GazePointer::leaveCurrent() {
  Node* left = current_;
  const bool notifyExit = enterSent_;
  current_ = nullptr;
  enterSent_ = false;
  if (left && notifyExit) notify(*left, false, [](GazeTarget& t) { t.OnGazeExit(); });
}

void GazePointer::forgetWithin(Node& destroyed) {
  // The node is going away: nothing to tell it, but the pointer must not keep it.
  if (current_ && (current_ == &destroyed || current_->isDescendantOf(destroyed))) {
    current_ = nullptr;
    enterSent_ = false;
  }
}

void GazePointer::step() {
  glm::vec3 origin, direction;
  ray(origin, direction);
  auto hit = raycast(scene(), origin, direction, maxDistance);
  Node* now = hit ? hit->node : nullptr;

  if (now != current_) {
    leaveCurrent();
    current_ = now;
    if (now && interactive(*now)) {
      enterSent_ = true;
      notify(*now, true, [](GazeTarget& t) { t.OnGazeEnter(); });
    }
  }

  auto* input = app().find<GazeInput>();
  if (!input || !input->touchBegan() || input->touchOnViewerButton()) return;
  // An enter handler may have deactivated its own node; a node no longer shown gets no click.
  if (current_ && current_->activeInHierarchy() && interactive(*current_))
    notify(*current_, true, [](GazeTarget& t) { t.OnGazeClick(); });
}

}  // namespace engine

#pragma once
// Base of every component. The scene calls the hooks at the moments of the frame order:
//   onCreate   once, when the node is first active in hierarchy after the component exists;
//   onEnable / onDisable  each time (enabled && node active in hierarchy) turns true / false;
//   start      once, at the start of the first frame in which the component is active;
//   update / lateUpdate / fixedUpdate  per frame, late per frame, per physics step;
//   onTrigger* physics contacts, with the other node.
// Only components that override update / lateUpdate / fixedUpdate are put on the per-frame lists.
// A component's Watched fields (`Watched<float> radius{*this}`) report their changes to the
// node's watcher.

#include <string>
#include <type_traits>

#include "engine/core/TimedSequence.h"
#include "engine/core/Watched.h"

namespace engine {

class App;
class Node;
class Scene;
struct TypeInfo;

enum Hook : unsigned { kHookUpdate = 1u, kHookLateUpdate = 2u, kHookFixedUpdate = 4u };

class Component : protected WatchedOwner {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Node& node() const { return *node_; }
  Scene& scene() const;
  App& app() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const { return enabledState_; }
  bool started() const { return started_; }

  // The registered name of this component's type ("GazeTeleport"), or "" if unregistered.
  std::string typeName() const;

  // Starts a timed sequence owned by this component: runs it at once to its first wait.
  void startSequence(TimedSequence sequence);

  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void fixedUpdate() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Node& /*other*/) {}
  virtual void onTriggerStay(Node& /*other*/) {}
  virtual void onTriggerExit(Node& /*other*/) {}

  unsigned hooks() const { return hooks_; }
  void setHooks(unsigned h) { hooks_ = h; }

 protected:
  void watchedFieldChanged() override;

 private:
  friend class Node;
  friend class Scene;
  Node* node_ = nullptr;
  unsigned hooks_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enabledState_ = false;  // onEnable delivered without a matching onDisable
  bool startPending_ = false;
};

// Which per-frame hooks T overrides: &T::update names Component::update unless T (or a base
// between) declares its own.
template <class T>
constexpr unsigned hooksOf() {
  unsigned h = 0;
  if (!std::is_same_v<decltype(&T::update), void (Component::*)()>) h |= kHookUpdate;
  if (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) h |= kHookLateUpdate;
  if (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) h |= kHookFixedUpdate;
  return h;
}

}  // namespace engine

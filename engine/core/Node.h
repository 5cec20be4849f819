#pragma once
// A scene object and its transform in one. The scene owns its nodes (a node owns its children);
// everything else holds non-owning pointers that the scene's unload makes meaningless.
// Transforms are left-handed, y up, z forward; rotations are quaternions.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Watched.h"

namespace engine {

class Node;
class Scene;

// Told when something a query may have derived from a node changed: its world pose (its own or an
// ancestor's move), its activity in hierarchy, its layer, a component's enabled flag or a watched
// component field. A node tells its scene's watcher once per arming (Node::armWatch) and is
// silent until armed again, so the watcher must re-read everything it derives from the node
// before re-arming it; reading the node's world pose is part of that, since a move is reported
// only while the pose is fresh. Calls come during the change and must not change the scene.
class NodeWatcher {
 public:
  virtual void nodeChanged(Node& node) = 0;

 protected:
  ~NodeWatcher() = default;
};

class Node : private WatchedOwner {
 public:
  Node(Scene& scene, std::string name);
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  Scene& scene() const { return *scene_; }
  const std::string& name() const { return name_; }
  void setName(std::string n);
  Watched<std::string> tag{*this};
  Watched<int> layer{*this, 0};  // 0..31; layer 2 is "ignore raycast"

  // Hierarchy ---------------------------------------------------------------------------------
  Node* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  Node& child(std::size_t i) const { return *children_[i]; }
  std::vector<Node*> children() const;
  int siblingIndex() const;
  // Creates a child at the end of the children. It is active; its hooks run once it has components.
  Node& addChild(std::string name);
  // Moves this node under `newParent` (nullptr: the scene root), keeping its world pose when asked.
  void setParent(Node* newParent, bool keepWorldPose = true);
  bool isDescendantOf(const Node& other) const;
  // Path from the scene root, names joined by "/".
  std::string path() const;
  // Whether path() is `p`, without building it.
  bool hasPath(std::string_view p) const;
  // Descendant by relative path ("Head/Reticle"); nullptr when missing.
  Node* find(std::string_view relativePath) const;

  // Activity ----------------------------------------------------------------------------------
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool on);

  // Transform ---------------------------------------------------------------------------------
  glm::vec3 localPosition() const { return localPosition_; }
  glm::quat localRotation() const { return localRotation_; }
  glm::vec3 localScale() const { return localScale_; }
  // Setting the value a node already has moves nothing (head tracking and followers set their
  // pose every frame), so the cached world poses below stay valid.
  void setLocalPosition(glm::vec3 p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    invalidateWorld();
  }
  void setLocalRotation(glm::quat q) {
    q = glm::normalize(q);
    if (q == localRotation_) return;
    localRotation_ = q;
    invalidateWorld();
  }
  void setLocalScale(glm::vec3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    invalidateWorld();
  }
  glm::mat4 localMatrix() const;
  const glm::mat4& localToWorld() const { return world().matrix; }
  glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
  glm::vec3 position() const;
  void setPosition(glm::vec3 world);
  glm::quat rotation() const;
  void setRotation(glm::quat world);
  glm::vec3 lossyScale() const;
  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 transformPoint(glm::vec3 local) const;
  // Changes whenever this node's world pose is recomputed: lets callers cache what they derive.
  std::uint64_t worldStamp() const {
    world();
    return worldStamp_;
  }
  glm::vec3 inverseTransformPoint(glm::vec3 world) const;

  // Components --------------------------------------------------------------------------------
  template <class T>
  T& addComponent() {
    auto c = std::make_unique<T>();
    c->setHooks(hooksOf<T>());
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  // Adds an already created component (from the registry); hooks run if the node is active.
  Component& attach(std::unique_ptr<Component> c);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // First T on this node or below (depth first); inactive nodes only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (const auto& ch : children_)
      if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }

  // Removes this node and its subtree at the end of the frame.
  void destroy();
  bool destroyPending() const { return destroyPending_; }

  // Watching (see NodeWatcher) --------------------------------------------------------------
  void armWatch() { watchArmed_ = true; }
  // Reports a change the node cannot see itself (a component's watched field).
  void touch() {
    if (watchArmed_) notifyWatcher();
  }

 private:
  friend class Scene;
  friend class Component;
  void attachChild(std::unique_ptr<Node> child, std::size_t index);
  std::unique_ptr<Node> detachChild(Node& child);
  void refreshActive();
  void refreshComponent(Component& c);
  void disableAll();
  void setActiveInHierarchy(bool on);
  void notifyWatcher();
  void watchedFieldChanged() override;

  // World pose, recomputed on first use after this node or an ancestor moved. A dirty node's
  // descendants are always dirty too, so invalidation stops at the first dirty node.
  struct WorldPose {
    glm::mat4 matrix{1.0f};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1.0f};
  };
  const WorldPose& world() const {
    if (worldDirty_) refreshWorld();
    return world_;
  }
  void refreshWorld() const;
  void invalidateWorld() {
    if (!worldDirty_) invalidateSubtree();
  }
  void invalidateSubtree();

  Scene* scene_;
  std::string name_;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1.0f};
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyPending_ = false;
  bool watchArmed_ = false;
  mutable bool worldDirty_ = true;
  mutable WorldPose world_;
  mutable std::uint64_t worldStamp_ = 0;
};

}  // namespace engine

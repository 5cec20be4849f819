/*
 * Keeps the node tree, the activity of nodes and components, and the cached world poses consistent
 * with each other. Changes to the tree go through detachChild and attachChild, which mark poses
 * dirty and let refreshActive carry the parent's activity down the subtree. Component hooks fire
 * from refreshComponent, and from disableAll when a subtree is shut down. World poses are
 * recomputed on demand: a move marks the subtree dirty, and the next read pulls fresh values from
 * the ancestors.
 */
#include "engine/core/Node.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"

namespace engine {

Node::Node(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

Node::~Node() = default;

std::vector<Node*> Node::children() const {
  std::vector<Node*> out;
  out.reserve(children_.size());
  for (const auto& c : children_)
    out.push_back(c.get());
  return out;
}

int Node::siblingIndex() const {
  if (!parent_) return 0;
  for (std::size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == this) return static_cast<int>(i);
  return 0;
}

Node& Node::addChild(std::string name) {
  auto child = std::make_unique<Node>(*scene_, std::move(name));
  Node& ref = *child;
  attachChild(std::move(child), children_.size());
  return ref;
}

// The parent link and the list entry are in place before refreshActive, because it reads the
// parent's activity and may run component hooks, which then see the finished tree.
void Node::attachChild(std::unique_ptr<Node> child, std::size_t index) {
  child->parent_ = this;
  Node& ref = *child;
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
  ref.invalidateWorld();
  scene_->markStructureDirty();
  ref.refreshActive();
}

// Leaves activity alone, so a node moved between two active parents gets no disable and enable
// hooks; attachChild settles any real difference afterwards.
std::unique_ptr<Node> Node::detachChild(Node& child) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->get() == &child) {
      std::unique_ptr<Node> out = std::move(*it);
      children_.erase(it);
      out->parent_ = nullptr;
      out->invalidateWorld();
      scene_->markStructureDirty();
      return out;
    }
  }
  return nullptr;
}

void Node::setParent(Node* newParent, bool keepWorldPose) {
  if (!newParent) newParent = &scene_->root();
  // The scene root is turned away here as well, being either the new parent itself or its
  // ancestor, so parent_ can be dereferenced below.
  if (newParent == parent_ || newParent == this || newParent->isDescendantOf(*this)) return;
  // The world pose has to be read before the detach, which drops the parent it depends on. The
  // local scale is not adjusted, so the world scale may change with the new parent.
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  std::unique_ptr<Node> self = parent_->detachChild(*this);
  newParent->attachChild(std::move(self), newParent->children_.size());
  if (keepWorldPose) {
    setPosition(worldPos);
    setRotation(worldRot);
  }
}

bool Node::isDescendantOf(const Node& other) const {
  for (const Node* p = parent_; p; p = p->parent_)
    if (p == &other) return true;
  return false;
}

std::string Node::path() const {
  if (!parent_) return "";  // the scene root has no name in paths
  std::string up = parent_->path();
  return up.empty() ? name_ : up + "/" + name_;
}

// Strips names from the end while climbing. For node B under A, "A/B" loses "B", then "/", then
// "A", and matches because nothing is left at the root.
bool Node::hasPath(std::string_view p) const {
  const Node* at = this;
  while (at->parent_) {
    const std::string& name = at->name_;
    if (!p.ends_with(name)) return false;
    p.remove_suffix(name.size());
    at = at->parent_;
    if (!at->parent_) break;
    if (!p.ends_with('/')) return false;
    p.remove_suffix(1);
  }
  return p.empty();
}

// An empty path gives this node. Among siblings of the same name the first one is followed, with
// no return to the others if the rest of the path fails below it.
Node* Node::find(std::string_view relativePath) const {
  const Node* at = this;
  while (!relativePath.empty()) {
    auto slash = relativePath.find('/');
    std::string_view part = relativePath.substr(0, slash);
    const Node* next = nullptr;
    for (const auto& c : at->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    at = next;
    if (slash == std::string_view::npos) break;
    relativePath.remove_prefix(slash + 1);
  }
  return const_cast<Node*>(at);
}

void Node::setActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  refreshActive();
}

void Node::setActiveInHierarchy(bool on) {
  if (activeInHierarchy_ == on) return;
  activeInHierarchy_ = on;
  scene_->noteNodeStateChanged();
  touch();
}

void Node::notifyWatcher() {
  // Disarmed before the call, so that a watcher arming the node again inside nodeChanged stays
  // armed.
  watchArmed_ = false;
  if (NodeWatcher* w = scene_->nodeWatcher()) w->nodeChanged(*this);
}

void Node::watchedFieldChanged() {
  scene_->noteNodeStateChanged();
  touch();
}

void Node::refreshActive() {
  const bool parentActive = parent_ ? parent_->activeInHierarchy_ : scene_->live();
  setActiveInHierarchy(activeSelf_ && parentActive && !destroyPending_);
  // Index loops: a hook may add components or children while we walk.
  for (std::size_t i = 0; i < components_.size(); ++i)
    refreshComponent(*components_[i]);
  for (std::size_t i = 0; i < children_.size(); ++i)
    children_[i]->refreshActive();
}

// Brings one component in line with its node. Each flag is set before its hook runs, so a hook
// that leads back here does not fire a second time. onCreate runs once, on first activity and even
// for a disabled component.
void Node::refreshComponent(Component& c) {
  if (!scene_->live()) return;
  if (activeInHierarchy_ && !c.created_) {
    c.created_ = true;
    c.onCreate();
  }
  // Evaluated after onCreate, which may have changed the enabled flag or the node's activity.
  const bool should = c.enabled_ && activeInHierarchy_ && c.created_;
  if (should && !c.enabledState_) {
    c.enabledState_ = true;
    c.onEnable();
    if (!c.started_ && !c.startPending_) {
      c.startPending_ = true;
      scene_->queueStart(c);
    }
  } else if (!should && c.enabledState_) {
    c.enabledState_ = false;
    c.onDisable();
  }
}

// Unlike refreshActive, this does not ask whether the scene is live, and it leaves activeSelf_ and
// the components' own enabled flags as they were.
void Node::disableAll() {
  setActiveInHierarchy(false);
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.enabledState_) {
      c.enabledState_ = false;
      c.onDisable();
    }
  }
  for (std::size_t i = 0; i < children_.size(); ++i)
    children_[i]->disableAll();
}

Component& Node::attach(std::unique_ptr<Component> c) {
  c->node_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  scene_->markStructureDirty();
  refreshComponent(ref);
  return ref;
}

void Node::destroy() {
  // A repeated call queues nothing more, and a node without a parent, such as the scene root, is
  // refused.
  if (destroyPending_ || !parent_) return;
  destroyPending_ = true;
  scene_->queueDestroy(*this);
}

void Node::setName(std::string n) {
  name_ = std::move(n);
  scene_->markStructureDirty();  // the scene's answers by name are kept until the tree changes
}

// A point is scaled first, then rotated, then moved: with scale 2, no rotation and position
// (1,0,0), the point (3,0,0) lands on (7,0,0).
glm::mat4 Node::localMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

void Node::refreshWorld() const {
  if (parent_) {
    // world() first refreshes a dirty parent, so a node becomes clean only after its ancestors,
    // which is what lets invalidation stop at a dirty node.
    const WorldPose& up = parent_->world();
    world_.matrix = up.matrix * localMatrix();
    world_.rotation = up.rotation * localRotation_;
    // Scales multiply per axis and ignore rotation, so under a turned, unevenly scaled parent this
    // can differ from the stretch in the matrix.
    world_.scale = up.scale * localScale_;
  } else {
    world_.matrix = localMatrix();
    world_.rotation = localRotation_;
    world_.scale = localScale_;
  }
  worldDirty_ = false;
  ++worldStamp_;
}

void Node::invalidateSubtree() {
  worldDirty_ = true;
  touch();
  for (const auto& c : children_)
    c->invalidateWorld();
}

glm::vec3 Node::position() const {
  return glm::vec3(localToWorld()[3]);
}

void Node::setPosition(glm::vec3 world) {
  // With an unturned, unscaled parent at (10,0,0), the world position (12,0,0) is stored as local
  // (2,0,0).
  setLocalPosition(parent_ ? glm::vec3(parent_->worldToLocal() * glm::vec4(world, 1.0f)) : world);
}

glm::quat Node::rotation() const {
  return world().rotation;
}

void Node::setRotation(glm::quat world) {
  if (!parent_) return setLocalRotation(world);
  // Most parents are not turned (every billboard's): spare the inverse and the product.
  const glm::quat up = parent_->rotation();
  setLocalRotation(up == glm::quat(1, 0, 0, 0) ? world : glm::inverse(up) * world);
}

glm::vec3 Node::lossyScale() const {
  return world().scale;
}

glm::vec3 Node::transformPoint(glm::vec3 local) const {
  return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Node::inverseTransformPoint(glm::vec3 world) const {
  return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}

}  // namespace engine

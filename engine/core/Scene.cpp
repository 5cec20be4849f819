/*
 * Runs one scene: its node tree, cached searches over it and the per-frame component hooks.
 * Searches refill their caches on demand, when the version counter they were built at no longer
 * matches; the hook lists are rebuilt from a dirty flag before a step. Node removal is deferred:
 * queued nodes stay valid until flushDestroys, which clears the raw pointers held to their
 * components before deleting them.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/App.h"

namespace engine {

Scene::Scene(App& app, int index, std::string name)
    : app_(&app),
      index_(index),
      name_(std::move(name)),
      root_(std::make_unique<Node>(*this, "")),
      sequences_(app.time, app.log) {}

Scene::~Scene() {
  // Sequences first: their frames may hold pointers into the nodes.
  sequences_.clear();
}

Node& Scene::createNode(std::string name, Node* parent) {
  return (parent ? *parent : *root_).addChild(std::move(name));
}

Node* Scene::find(std::string_view path) const {
  // An empty path finds nothing; it does not mean the root.
  if (path.empty()) return nullptr;
  return root_->find(path);
}

// Pre-order walk that never passes the starting node to fn, which is why the root is missing from
// every search. A true from fn ends the whole walk, not just the current branch.
bool Scene::walkUntil(Node& n, const std::function<bool(Node&)>& fn) {
  for (std::size_t i = 0; i < n.childCount(); ++i) {
    Node& c = n.child(i);
    if (fn(c)) return true;
    if (walkUntil(c, fn)) return true;
  }
  return false;
}

void Scene::forEachNode(const std::function<void(Node&)>& fn) const {
  walkUntil(*root_, [&](Node& n) {
    fn(n);
    return false;
  });
}

std::vector<Node*> Scene::findAllNamed(std::string_view name) const {
  // The filled flag is needed because both versions start at 0, so an index never built would
  // otherwise look current.
  if (!byNameFilled_ || byNameVersion_ != structureVersion_) {
    byName_.clear();
    for (Node* n : nodes())
      byName_[n->name()].push_back(n);
    byNameVersion_ = structureVersion_;
    byNameFilled_ = true;
  }
  const auto found = byName_.find(name);
  return found == byName_.end() ? std::vector<Node*>{} : found->second;
}

const std::vector<Node*>& Scene::nodes() const {
  if (!nodeCacheFilled_ || nodeCacheVersion_ != structureVersion_) {
    nodeCache_.clear();
    forEachNode([&](Node& n) { nodeCache_.push_back(&n); });
    nodeCacheVersion_ = structureVersion_;
    nodeCacheFilled_ = true;
  }
  return nodeCache_;
}

Node* Scene::findTagged(std::string_view tag) const {
  // Two counters, because a change of tag or activity leaves the structure version alone.
  if (taggedStructure_ != structureVersion_ || taggedState_ != nodeStateVersion_) {
    taggedAnswers_.clear();
    taggedStructure_ = structureVersion_;
    taggedState_ = nodeStateVersion_;
  }
  for (const TaggedAnswer& a : taggedAnswers_)
    if (a.tag == tag) return a.node;
  Node* found = nullptr;
  for (Node* n : nodes())
    if (n->tag == tag && n->activeInHierarchy()) {
      found = n;
      break;
    }
  // A miss is stored too, as nullptr, so asking again for an absent tag costs no walk.
  taggedAnswers_.push_back({std::string(tag), found});
  return found;
}

void Scene::goLive() {
  if (live_) return;
  live_ = true;
  root_->refreshActive();
}

void Scene::rebuildLists() {
  updateList_.clear();
  lateList_.clear();
  fixedList_.clear();
  forEachNode([&](Node& n) {
    for (const auto& c : n.components()) {
      if (c->hooks() & kHookUpdate) updateList_.push_back(c.get());
      if (c->hooks() & kHookLateUpdate) lateList_.push_back(c.get());
      if (c->hooks() & kHookFixedUpdate) fixedList_.push_back(c.get());
    }
  });
  listsDirty_ = false;
}

void Scene::runStarts() {
  // Swapped out first: a start() that queues another component fills the empty member, not the
  // vector being walked, and that one waits for the next call.
  std::vector<Component*> due;
  due.swap(pendingStarts_);
  for (Component* c : due) {
    c->startPending_ = false;
    if (c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->start();
  }
}

namespace {
// The lists are rebuilt only between steps, so a hook that adds components cannot move them.
template <class Fn>
void callEach(const std::vector<Component*>& list, Fn fn) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    // Tested at call time, so a component disabled by an earlier hook in this pass is skipped.
    if (c->isActiveAndEnabled() && c->started()) fn(*c);
  }
}
}  // namespace

void Scene::runFixedUpdate() {
  if (listsDirty_) rebuildLists();
  callEach(fixedList_, [](Component& c) { c.fixedUpdate(); });
}

void Scene::runUpdate() {
  if (listsDirty_) rebuildLists();
  callEach(updateList_, [](Component& c) { c.update(); });
}

void Scene::runLateUpdate() {
  if (listsDirty_) rebuildLists();
  callEach(lateList_, [](Component& c) { c.lateUpdate(); });
}

void Scene::forgetComponents(Node& n) {
  for (const auto& c : n.components()) {
    sequences_.cancelOwner(c.get());
    std::erase(pendingStarts_, c.get());
  }
  for (std::size_t i = 0; i < n.childCount(); ++i)
    forgetComponents(n.child(i));
}

namespace {
void callDestroy(Node& n) {
  for (const auto& c : n.components())
    c->onDestroy();
  for (std::size_t i = 0; i < n.childCount(); ++i)
    callDestroy(n.child(i));
}
}  // namespace

void Scene::flushDestroys() {
  // Loops because onDestroy may queue more nodes; those go in the same flush.
  while (!pendingDestroys_.empty()) {
    std::vector<Node*> due;
    due.swap(pendingDestroys_);
    // Drop nodes whose ancestor goes in the same batch, while every pointer is still valid.
    std::vector<Node*> tops;
    for (Node* n : due) {
      bool covered = std::any_of(due.begin(), due.end(),
                                 [&](Node* o) { return o != n && n->isDescendantOf(*o); });
      // With A, its child B and A again queued, B is covered by A and the second A is already in
      // tops, so only A is destroyed, once.
      if (!covered && std::find(tops.begin(), tops.end(), n) == tops.end()) tops.push_back(n);
    }
    for (Node* n : tops) {
      onNodeDestroying.emit(*n);
      n->disableAll();
      callDestroy(*n);
      // After the hooks, so starts they queue for this subtree are dropped before its components
      // are deleted.
      forgetComponents(*n);
      if (Node* p = n->parent()) p->detachChild(*n);  // the returned owner deletes the subtree
    }
  }
}

void Scene::unload() {
  // First, so whatever the disable hooks start or queue is cleared below.
  root_->disableAll();
  sequences_.clear();
  pendingStarts_.clear();
  pendingDestroys_.clear();
}

}  // namespace engine

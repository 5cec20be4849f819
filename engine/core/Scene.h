#pragma once
// One loaded scene: its node tree (under an unnamed root), its running timed sequences, and the
// per-frame lists. Created by the scene manager's loader (or by a test), then made live, which runs
// the creation hooks of every active node.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/core/TimedSequence.h"

namespace engine {

class App;

// Per-scene state of another layer (the physics layer's collider table), created on first use
// by Scene::extension<T>() and destroyed with the scene, after its nodes.
class SceneExtension {
 public:
  virtual ~SceneExtension() = default;
};

class Scene {
 public:
  Scene(App& app, int index, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  App& app() const { return *app_; }
  int index() const { return index_; }
  const std::string& name() const { return name_; }

  Node& root() { return *root_; }
  // A new top-level node (or a child of `parent`).
  Node& createNode(std::string name, Node* parent = nullptr);
  // Node by path from the root ("Rig/Head"); nullptr when missing.
  Node* find(std::string_view path) const;
  // Every node with exactly this name, in scene order; the index by name is kept until the tree
  // (or a name) changes, so a script may ask every frame.
  std::vector<Node*> findAllNamed(std::string_view name) const;
  // Every node but the root in scene order, kept until the tree changes: cheap to walk every
  // frame, but the tree must not change while walking it.
  const std::vector<Node*>& nodes() const;
  // First node active in hierarchy with this tag, in scene order. Answers are kept until the
  // tree, a node's activity or a tag changes.
  Node* findTagged(std::string_view tag) const;
  // Walks every node depth-first in scene order.
  void forEachNode(const std::function<void(Node&)>& fn) const;

  // First T in scene order (active in hierarchy only unless asked).
  template <class T>
  T* findComponent(bool includeInactive = false) const {
    for (Component* c : componentsOf<T>())
      if (includeInactive || c->node().activeInHierarchy()) return cast<T>(c);
    return nullptr;
  }
  // Calls fn(T&) for every T active in hierarchy (or every T, when asked), in scene order,
  // without a copy: fn must not change the tree.
  template <class T, class F>
  void eachComponent(F&& fn, bool includeInactive = false) const {
    for (Component* c : componentsOf<T>())
      if (includeInactive || c->node().activeInHierarchy()) fn(*cast<T>(c));
  }
  // Every T in scene order (active in hierarchy only unless asked). A copy: callers may change
  // the scene while they walk it.
  template <class T>
  std::vector<T*> findComponents(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : componentsOf<T>())
      if (includeInactive || c->node().activeInHierarchy()) out.push_back(cast<T>(c));
    return out;
  }

  SequenceScheduler& sequences() { return sequences_; }

  // Runs the creation hooks of the whole tree; before this, building the tree runs no hook.
  void goLive();
  bool live() const { return live_; }

  // Frame steps, called by the scene manager in frame order.
  void runStarts();
  void runFixedUpdate();
  void runUpdate();
  void runLateUpdate();
  void flushDestroys();
  // onDisable everywhere, then every sequence destroyed; the nodes go with the scene object.
  void unload();

  // Called before a node's subtree is destroyed (physics uses it to deliver trigger exits).
  Signal<Node&> onNodeDestroying;

  // The scene's T (a SceneExtension constructed from the scene), made on first use.
  template <class T>
  T& extension() {
    for (const auto& [type, ext] : extensions_)
      if (type == &typeid(T)) return static_cast<T&>(*ext);
    auto made = std::make_unique<T>(*this);
    T& ref = *made;
    extensions_.emplace_back(&typeid(T), std::move(made));
    return ref;
  }

  // Changes whenever nodes or components are added, removed or moved in the tree.
  std::uint64_t structureVersion() const { return structureVersion_; }
  // The one watcher armed nodes report to (see NodeWatcher); nullptr for none.
  NodeWatcher* nodeWatcher() const { return nodeWatcher_; }
  void setNodeWatcher(NodeWatcher* w) { nodeWatcher_ = w; }

  // Internal bookkeeping used by Node.
  void markStructureDirty() {
    listsDirty_ = true;
    ++structureVersion_;
  }
  // A node's activity in hierarchy, tag or layer changed.
  void noteNodeStateChanged() { ++nodeStateVersion_; }
  void queueStart(Component& c) { pendingStarts_.push_back(&c); }
  void queueDestroy(Node& n) { pendingDestroys_.push_back(&n); }

 private:
  // The components of type T in scene order, whatever their activity; kept per type until the
  // tree changes, so per-frame searches cost one pass over that type only.
  template <class T>
  const std::vector<Component*>& componentsOf() const {
    // Keyed by the type_info's address: hashing a type_index hashes the type's name, and a type
    // with two type_info objects merely gets two (equally correct) entries.
    auto& entry = typeCache_[&typeid(T)];
    if (entry.version != structureVersion_ || !entry.filled) {
      entry.items.clear();
      forEachNode([&](Node& n) {
        for (const auto& c : n.components())
          if (dynamic_cast<T*>(c.get())) entry.items.push_back(c.get());
      });
      entry.version = structureVersion_;
      entry.filled = true;
    }
    return entry.items;
  }
  template <class T>
  static T* cast(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>)
      return static_cast<T*>(c);
    else
      return dynamic_cast<T*>(c);
  }
  struct TypeEntry {
    std::uint64_t version = 0;
    bool filled = false;
    std::vector<Component*> items;
  };
  mutable std::unordered_map<const std::type_info*, TypeEntry> typeCache_;
  mutable std::uint64_t nodeCacheVersion_ = 0;
  mutable bool nodeCacheFilled_ = false;
  mutable std::vector<Node*> nodeCache_;
  mutable std::uint64_t byNameVersion_ = 0;
  mutable bool byNameFilled_ = false;
  // Keys view the nodes' own names: valid until the tree or a name changes, when it is rebuilt.
  mutable std::unordered_map<std::string_view, std::vector<Node*>> byName_;
  std::uint64_t structureVersion_ = 0;
  std::uint64_t nodeStateVersion_ = 0;
  struct TaggedAnswer {
    std::string tag;
    Node* node;
  };
  mutable std::vector<TaggedAnswer> taggedAnswers_;
  mutable std::uint64_t taggedStructure_ = 0;
  mutable std::uint64_t taggedState_ = 0;

  static bool walkUntil(Node& n, const std::function<bool(Node&)>& fn);
  void rebuildLists();
  void forgetComponents(Node& n);

  App* app_;
  int index_;
  std::string name_;
  // Before the nodes, so extensions outlive them (components may still change nodes as they go).
  NodeWatcher* nodeWatcher_ = nullptr;
  std::vector<std::pair<const std::type_info*, std::unique_ptr<SceneExtension>>> extensions_;
  std::unique_ptr<Node> root_;
  SequenceScheduler sequences_;
  bool live_ = false;
  bool listsDirty_ = true;
  std::vector<Component*> updateList_, lateList_, fixedList_;
  std::vector<Component*> pendingStarts_;
  std::vector<Node*> pendingDestroys_;
};

}  // namespace engine

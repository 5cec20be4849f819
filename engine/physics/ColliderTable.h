#pragma once
// Every collider of one scene in scene order, with what ray casts and contacts test first (world
// bounding sphere, layer bit, trigger and body flags) packed together and the exact world shape
// beside it, so a query reads no collider or node. A change to the tree rebuilds the table; any
// other change a query could see (a move of the node or an ancestor, its activity or layer, a
// collider's enabled flag or shape field) reaches it through the scene's node watcher, and the
// entries of that node are refreshed at the next sync(). Queries call sync() first.

#include <cstdint>
#include <glm/glm.hpp>
#include <unordered_map>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/Shapes.h"

namespace engine {

class Collider;

class ColliderTable final : public SceneExtension, private NodeWatcher {
 public:
  struct Entry {
    glm::vec3 boundCenter{0.0f};
    float boundRadius = 0.0f;
    unsigned layerBit = 0;  // 1 << layer while the collider participates and its layer is 0..31
    bool live = false;      // participates: enabled, on a node active in hierarchy
    bool trigger = false;
    bool body = false;  // its node itself carries a Rigidbody
  };

  explicit ColliderTable(Scene& scene);
  ~ColliderTable() override;
  ColliderTable(const ColliderTable&) = delete;
  ColliderTable& operator=(const ColliderTable&) = delete;

  // The scene's table, up to date.
  static ColliderTable& synced(Scene& scene);
  void sync();

  // Changes whenever sync() changes anything: answers derived from the table keep until then.
  std::uint64_t version() const { return version_; }
  std::size_t size() const { return entries_.size(); }
  const Entry& entry(std::size_t i) const { return entries_[i]; }
  const WorldShape& shape(std::size_t i) const { return shapes_[i]; }
  Collider& collider(std::size_t i) const { return *colliders_[i]; }
  Node& node(std::size_t i) const { return *nodes_[i]; }
  // Indices of the live entries with a body / that are triggers, in scene order.
  const std::vector<std::size_t>& liveBodies() const { return liveBodies_; }
  const std::vector<std::size_t>& liveTriggers() const { return liveTriggers_; }

 private:
  void nodeChanged(Node& node) override;
  void rebuild();
  // Whether the entry's live or trigger flag changed.
  bool refresh(std::size_t i);
  void listLive();

  Scene& scene_;
  std::uint64_t version_ = 0;
  std::uint64_t builtStructure_ = 0;
  bool built_ = false;
  std::vector<Entry> entries_;
  std::vector<WorldShape> shapes_;
  std::vector<Collider*> colliders_;
  std::vector<Node*> nodes_;
  std::vector<std::size_t> liveBodies_;
  std::vector<std::size_t> liveTriggers_;
  // A node's colliders are neighbours in scene order: its first entry.
  std::unordered_map<const Node*, std::size_t> firstOf_;
  std::vector<Node*> changed_;
  std::vector<Node*> changing_;
};

}  // namespace engine

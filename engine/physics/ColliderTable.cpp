/*
 * Keeps the parallel arrays for one scene's colliders in step with that scene. Reports from the
 * node watcher only queue up in changed_; sync() then rebuilds everything if the structure version
 * moved on, or else refreshes just the entries of the reported nodes. A refreshed node is armed
 * again afterwards, so that its next change is reported too.
 */
#include "engine/physics/ColliderTable.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

ColliderTable::ColliderTable(Scene& scene) : scene_(scene) {
  scene_.setNodeWatcher(this);
}

ColliderTable::~ColliderTable() {
  // Another watcher may have been installed since, and must stay.
  if (scene_.nodeWatcher() == this) scene_.setNodeWatcher(nullptr);
}

ColliderTable& ColliderTable::synced(Scene& scene) {
  ColliderTable& table = scene.extension<ColliderTable>();
  table.sync();
  return table;
}

void ColliderTable::nodeChanged(Node& node) {
  changed_.push_back(&node);
}

void ColliderTable::sync() {
  // Must come before any use of changed_, whose pointers may dangle after a structural change.
  if (!built_ || builtStructure_ != scene_.structureVersion()) {
    rebuild();
    return;
  }
  if (changed_.empty()) return;
  ++version_;
  // A report arriving during the loop lands in changed_, so it cannot invalidate this iteration.
  changing_.swap(changed_);
  bool flagsChanged = false;
  for (Node* n : changing_) {
    auto first = firstOf_.find(n);
    if (first == firstOf_.end()) continue;
    // With nodes_ = {A, B, B, C}, a change to B starts at 1, refreshes 1 and 2, and stops at C.
    for (std::size_t i = first->second; i < nodes_.size() && nodes_[i] == n; ++i)
      flagsChanged |= refresh(i);
    n->armWatch();
  }
  changing_.clear();
  if (flagsChanged) listLive();
}

void ColliderTable::listLive() {
  liveBodies_.clear();
  liveTriggers_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (e.live && e.body) liveBodies_.push_back(i);
    if (e.live && e.trigger) liveTriggers_.push_back(i);
  }
}

void ColliderTable::rebuild() {
  // The nodes named in changed_ may be gone with the old tree: never read them.
  changed_.clear();
  colliders_.clear();
  nodes_.clear();
  firstOf_.clear();
  scene_.eachComponent<Collider>(
      [&](Collider& c) {
        colliders_.push_back(&c);
        nodes_.push_back(&c.node());
        // emplace leaves an existing key alone, so a node with several colliders keeps its first
        // index.
        firstOf_.emplace(&c.node(), nodes_.size() - 1);
      },
      true);
  entries_.assign(colliders_.size(), Entry{});
  shapes_.assign(colliders_.size(), WorldShape{});
  for (std::size_t i = 0; i < colliders_.size(); ++i) {
    entries_[i].body = nodes_[i]->getComponent<Rigidbody>() != nullptr;
    refresh(i);
    nodes_[i]->armWatch();
  }
  listLive();
  builtStructure_ = scene_.structureVersion();
  built_ = true;
  ++version_;
}

bool ColliderTable::refresh(std::size_t i) {
  const Collider& c = *colliders_[i];
  const int layer = nodes_[i]->layer;
  Entry& e = entries_[i];
  const bool wasLive = e.live;
  const bool wasTrigger = e.trigger;
  e.live = c.participates();
  // A layer outside 0..31 gives no bit, which also avoids an undefined shift.
  e.layerBit = e.live && layer >= 0 && layer < 32 ? 1u << static_cast<unsigned>(layer) : 0u;
  e.trigger = c.isTrigger;
  // Reading the world pose here is what lets the node report its next move.
  WorldShape& shape = shapes_[i] = c.worldShape();
  if (const auto* box = std::get_if<WorldBox>(&shape)) {
    e.boundCenter = box->center;
    // The half diagonal reaches the corners: half extents (1, 2, 2) give radius 3.
    e.boundRadius = glm::length(box->halfExtents);
  } else {
    const auto& sphere = std::get<WorldSphere>(shape);
    e.boundCenter = sphere.center;
    e.boundRadius = sphere.radius;
  }
  return e.live != wasLive || e.trigger != wasTrigger;
}

}  // namespace engine

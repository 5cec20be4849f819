#include "engine/physics/TriggerContacts.h"

#include <algorithm>
#include <utility>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderTable.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void TriggerContacts::reset() {
  pairs_.clear();
  watched_ = nullptr;
}

void TriggerContacts::watch(Scene& scene) {
  pairs_.clear();
  watched_ = &scene;
  watching_ = scene.onNodeDestroying.connect([this](Node& n) {
    if (&n.scene() == watched_) nodeDestroying(n);
  });
}

void TriggerContacts::overlappingPairs(Scene& scene, std::vector<Pair>& out) {
  const ColliderTable& table = ColliderTable::synced(scene);
  auto& found = found_;
  found.clear();
  // Every pair needs a body on one side and bodies are few, so pairs are tried from the bodied
  // colliders; a body that is no trigger itself only meets triggers.
  for (std::size_t i : table.liveBodies()) {
    const ColliderTable::Entry& a = table.entry(i);
    auto tryPair = [&](std::size_t j) {
      const ColliderTable::Entry& b = table.entry(j);
      if (j == i || !b.live || (b.body && j < i)) return;  // a pair of two bodies is tried once
      if (!(a.trigger || b.trigger) || &table.node(i) == &table.node(j)) return;
      const float reach = a.boundRadius + b.boundRadius;
      const glm::vec3 d = a.boundCenter - b.boundCenter;
      if (glm::dot(d, d) > reach * reach) return;
      if (overlaps(table.shape(i), table.shape(j)))
        found.emplace_back(std::min(i, j), std::max(i, j));
    };
    if (a.trigger) {
      for (std::size_t j = 0; j < table.size(); ++j)
        tryPair(j);
    } else {
      for (std::size_t j : table.liveTriggers())
        tryPair(j);
    }
  }
  // Pairs go out in scene order of their first, then second collider.
  std::sort(found.begin(), found.end());
  out.clear();
  for (auto [i, j] : found)
    out.push_back({&table.collider(i), &table.collider(j)});
}

bool TriggerContacts::live(const Pair& p) {
  return p.a->participates() && p.b->participates();
}

void TriggerContacts::deliver(const Pair& p, Event e) {
  Node* sides[2][2] = {{&p.a->node(), &p.b->node()}, {&p.b->node(), &p.a->node()}};
  for (auto& [self, other] : sides) {
    // Index loop: a handler may add components to the node.
    for (std::size_t i = 0; i < self->components().size(); ++i) {
      if (e != Event::Exit && !live(p)) return;
      Component& c = *self->components()[i];
      switch (e) {
        case Event::Enter:
          c.onTriggerEnter(*other);
          break;
        case Event::Stay:
          c.onTriggerStay(*other);
          break;
        case Event::Exit:
          c.onTriggerExit(*other);
          break;
      }
    }
  }
}

void TriggerContacts::step(Scene& scene) {
  if (&scene != watched_) watch(scene);
  scene.eachComponent<Rigidbody>([](Rigidbody& rb) { rb.applyPendingMove(); }, true);

  overlappingPairs(scene, now_);
  // The lists trade places, so neither is allocated again in a step.
  std::vector<Pair>& ended = ended_;
  ended.swap(pairs_);
  pairs_.clear();
  for (const Pair& p : now_) {
    // A pair switched off by an earlier handler of this step stays in `ended`.
    if (!live(p)) continue;
    auto known = std::find(ended.begin(), ended.end(), p);
    const bool stays = known != ended.end();
    if (stays) ended.erase(known);
    pairs_.push_back(p);
    deliver(p, stays ? Event::Stay : Event::Enter);
  }
  for (const Pair& p : ended)
    deliver(p, Event::Exit);
}

void TriggerContacts::nodeDestroying(Node& top) {
  auto inside = [&](const Collider* c) {
    const Node& n = c->node();
    return &n == &top || n.isDescendantOf(top);
  };
  std::vector<Pair> gone;
  std::erase_if(pairs_, [&](const Pair& p) {
    if (!inside(p.a) && !inside(p.b)) return false;
    gone.push_back(p);
    return true;
  });
  for (const Pair& p : gone)
    deliver(p, Event::Exit);
}

}  // namespace engine

#include "engine/physics/TriggerContacts.h"

#include <algorithm>
#include <utility>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void TriggerContacts::reset() {
  pairs_.clear();
  watched_ = nullptr;
}

void TriggerContacts::watch(Scene& scene) {
  pairs_.clear();
  watched_ = &scene;
  scene.onNodeDestroying.push_back([this](Node& n) {
    if (&n.scene() == watched_) nodeDestroying(n);
  });
}

void TriggerContacts::overlappingPairs(Scene& scene, std::vector<Pair>& out) {
  std::vector<Collider*>& colliders = colliders_;
  colliders.clear();
  scene.eachComponent<Collider>([&](Collider& c) {
    if (c.enabled()) colliders.push_back(&c);
  });
  // Every pair needs a body on one side and bodies are few, so only pairs with a bodied collider
  // are tried.
  std::vector<const Node*>& bodied = bodied_;
  bodied.clear();
  for (Rigidbody* rb : scene.findComponents<Rigidbody>(true))
    bodied.push_back(&rb->node());
  auto hasBody = [&](const Collider* c) {
    return std::find(bodied.begin(), bodied.end(), &c->node()) != bodied.end();
  };
  std::vector<char>& body = body_;
  body.assign(colliders.size(), 0);
  for (std::size_t i = 0; i < colliders.size(); ++i)
    body[i] = hasBody(colliders[i]);

  auto& found = found_;
  found.clear();
  for (std::size_t i = 0; i < colliders.size(); ++i) {
    if (!body[i]) continue;
    const Collider::Placed& pa = colliders[i]->placed();
    for (std::size_t j = 0; j < colliders.size(); ++j) {
      if (j == i || (body[j] && j < i)) continue;  // a pair of two bodies is tried once
      Collider* a = colliders[i];
      Collider* b = colliders[j];
      if (!(a->isTrigger || b->isTrigger) || &a->node() == &b->node()) continue;
      const Collider::Placed& pb = b->placed();
      const float reach = pa.boundRadius + pb.boundRadius;
      const glm::vec3 d = pa.boundCenter - pb.boundCenter;
      if (glm::dot(d, d) > reach * reach) continue;
      if (overlaps(pa.shape, pb.shape)) found.emplace_back(std::min(i, j), std::max(i, j));
    }
  }
  // Pairs go out in scene order of their first, then second collider.
  std::sort(found.begin(), found.end());
  out.clear();
  for (auto [i, j] : found)
    out.push_back({colliders[i], colliders[j]});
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
  for (Rigidbody* rb : scene.findComponents<Rigidbody>(true))
    rb->applyPendingMove();

  overlappingPairs(scene, now_);
  std::vector<Pair> ended;
  ended.swap(pairs_);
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

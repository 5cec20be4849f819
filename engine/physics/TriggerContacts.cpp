#include "engine/physics/TriggerContacts.h"

#include <optional>

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

bool hasBody(const Node& n) {
  return n.getComponent<Rigidbody>() != nullptr;
}

}  // namespace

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

std::vector<TriggerContacts::Pair> TriggerContacts::overlappingPairs(Scene& scene) {
  std::vector<Collider*> colliders = scene.findComponents<Collider>();
  std::erase_if(colliders, [](Collider* c) { return !c->enabled(); });
  // Shapes are placed only for colliders some candidate pair needs: most pairs lack a body.
  std::vector<std::optional<WorldShape>> shapes(colliders.size());
  auto shape = [&](std::size_t i) -> const WorldShape& {
    if (!shapes[i]) shapes[i] = colliders[i]->worldShape();
    return *shapes[i];
  };

  // Looked up once per collider, not once per pair.
  std::vector<char> body(colliders.size());
  for (std::size_t i = 0; i < colliders.size(); ++i)
    body[i] = hasBody(colliders[i]->node());

  std::vector<Pair> out;
  for (std::size_t i = 0; i < colliders.size(); ++i) {
    Collider* a = colliders[i];
    for (std::size_t j = i + 1; j < colliders.size(); ++j) {
      Collider* b = colliders[j];
      if (!(a->isTrigger || b->isTrigger) || !(body[i] || body[j])) continue;
      if (&a->node() == &b->node()) continue;
      if (overlaps(shape(i), shape(j))) out.push_back({a, b});
    }
  }
  return out;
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

  const std::vector<Pair> now = overlappingPairs(scene);
  std::vector<Pair> ended;
  ended.swap(pairs_);
  for (const Pair& p : now) {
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

#pragma once
// Trigger contacts of the live scene, one update per physics step.
//
// A pair of colliders counts when at least one is a trigger and at least one of the two nodes
// itself carries a Rigidbody (a Rigidbody on a parent does not lend its body to a child's
// collider). Colliders on the same node never pair. Pairs are tracked by collider: enter once when
// they start to overlap, stay every step while they overlap, exit when they stop, when either
// collider is disabled or its node deactivated (at the next step), or when either node (or an
// ancestor) is destroyed (before it goes).
//
// Each event goes to every component of the pair's first node (scene order), then of the second,
// with the other node. Enter and stay are delivered in scene order of the pairs, then exits; enter
// and stay are re-checked before every call, so a handler that switches off either side stops
// them; exits are always delivered in full. Moves requested with Rigidbody::moveRotation are
// applied first.

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/Signal.h"

namespace engine {

class Collider;
class Node;
class Scene;

class TriggerContacts {
 public:
  TriggerContacts() = default;
  TriggerContacts(const TriggerContacts&) = delete;
  TriggerContacts& operator=(const TriggerContacts&) = delete;

  void step(Scene& scene);
  // Forgets every pair without delivering exits: their scene has been replaced.
  void reset();

 private:
  struct Pair {
    Collider* a;
    Collider* b;
    bool operator==(const Pair&) const = default;
  };
  enum class Event { Enter, Stay, Exit };

  void watch(Scene& scene);
  void nodeDestroying(Node& top);
  // Into `out`; the scratch lists keep their capacity between steps.
  void overlappingPairs(Scene& scene, std::vector<Pair>& out);
  static bool live(const Pair& p);
  static void deliver(const Pair& p, Event e);

  std::vector<Pair> pairs_;
  std::vector<Pair> now_;
  std::vector<Pair> ended_;
  std::vector<std::pair<std::size_t, std::size_t>> found_;
  Scene* watched_ = nullptr;
  Connection watching_;
};

}  // namespace engine

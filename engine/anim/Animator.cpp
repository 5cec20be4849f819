/*
 * Looks parameters up by name without inserting, so reading an unset name leaves the tables as
 * they were.
 */
#include "engine/anim/Animator.h"

namespace engine {

void Animator::describe(TypeBuilder<Animator>&) {}

bool Animator::getBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

float Animator::getFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

}  // namespace engine

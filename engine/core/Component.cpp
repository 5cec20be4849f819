/*
 * Connects a component to its scene, context and node. scene(), app() and startSequence() need a
 * node; setEnabled(), watchedFieldChanged() and typeName() also work without one.
 */
#include "engine/core/Component.h"

#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {

Scene& Component::scene() const {
  return node_->scene();
}

App& Component::app() const {
  return node_->scene().app();
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Without a node only the flag is stored, as there is nothing to notify.
  if (!node_) return;
  node_->touch();
  node_->refreshComponent(*this);
}

void Component::watchedFieldChanged() {
  if (node_) node_->touch();
}

std::string Component::typeName() const {
  if (!node_) return {};
  const TypeInfo* t = app().registry.of(*this);
  // An unregistered type yields an empty name.
  return t ? t->name : std::string();
}

void Component::startSequence(TimedSequence sequence) {
  scene().sequences().start(*this, std::move(sequence));
}

}  // namespace engine

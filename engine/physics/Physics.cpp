/*
 * Hooks the trigger-contact service into an app's frame and scene loading, and registers the
 * component types by name.
 */
#include "engine/physics/Physics.h"

#include "engine/core/App.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TriggerContacts.h"

namespace engine {

void installPhysics(App& app) {
  // The service doubles as the installed mark: a second call would otherwise add another hook and
  // step contacts twice.
  if (app.find<TriggerContacts>()) return;
  app.emplace<TriggerContacts>();
  app.state<PhysicsSettings>();
  // Looked up per call rather than captured, so the hooks never outlive the service.
  app.hooks.install(FrameSlot::Contacts, [&app](Scene& s) {
    if (auto* contacts = app.find<TriggerContacts>()) contacts->step(s);
  });
  // Drops the tracked pairs, whose collider pointers belong to the scene that was replaced.
  app.keep(app.scenes().loaded.connect([&app](Scene&) {
    if (auto* contacts = app.find<TriggerContacts>()) contacts->reset();
  }));
}

void registerPhysicsTypes(Registry& registry) {
  registry.add<BoxCollider>("BoxCollider");
  registry.add<SphereCollider>("SphereCollider");
  registry.add<Rigidbody>("Rigidbody");
}

}  // namespace engine

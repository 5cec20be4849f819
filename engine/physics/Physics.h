#pragma once
// The physics layer: colliders, rigid bodies, ray casts and trigger contacts.

namespace engine {

class App;
class Registry;

// Emplaces PhysicsSettings and the trigger-contact tracker and appends the physics-step hook.
// Idempotent.
void installPhysics(App& app);
// Registers "BoxCollider", "SphereCollider" and "Rigidbody".
void registerPhysicsTypes(Registry& registry);

}  // namespace engine

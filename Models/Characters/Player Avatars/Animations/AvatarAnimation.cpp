/*
 * Registers no fields or operations, so a scene has nothing to set.
 */
#include "Models/Characters/Player Avatars/Animations/AvatarAnimation.h"

namespace evacvr {

void AvatarAnimation::describe(engine::TypeBuilder<AvatarAnimation>&) {}

}  // namespace evacvr

#pragma once
#include "engine/core/Registry.h"

namespace evacvr {

// Registers every component of the system under its name.
void registerScriptTypes(engine::Registry& registry);

}  // namespace evacvr

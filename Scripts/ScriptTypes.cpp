#include "Scripts/ScriptTypes.h"

namespace evacvr {

void registerScriptTypes(engine::Registry&) {}

}  // namespace evacvr

#include "Scripts/ScriptTypes.h"

#include "Scripts/FadeIn.h"
#include "Scripts/MenuController.h"
#include "Scripts/MenuState.h"

namespace evacvr {

void registerScriptTypes(engine::Registry& r) {
  r.add<MenuState>("MenuState");
  r.add<MenuController>("MenuController");
  r.add<FadeIn>("FadeIn");
}

}  // namespace evacvr

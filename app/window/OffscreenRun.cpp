/*
 * Readies an App for drawing without a window, stopping at the first step that fails; loading a
 * scene is left to the caller.
 */
#include "app/window/OffscreenRun.h"

#include "engine/gl/CanvasUi.h"
#include "engine/ui/Screen.h"

namespace evacvr {

bool prepareOffscreen(engine::App& app, const Options& o, FaceNeeds needs,
                      ParticipantScript& script, float& dt, std::string& error) {
  if (!prepareFace(app, o, error, needs)) return false;
  app.random.seed(o.seed ? *o.seed : 1);
  engine::gl::installCanvasUi(app);
  auto& screen = app.state<engine::Screen>();
  screen.width = o.width;
  screen.height = o.height;
  if (o.script && !loadScript(*o.script, script, error)) return false;
  // The option wins over the script's own frame time; 1/60 s serves when neither is given.
  dt = static_cast<float>(o.dt ? *o.dt : script.dt ? *script.dt : 1.0 / 60.0);
  return true;
}

}  // namespace evacvr

/*
 * Makes a context ready for one face: it turns the face's needs into paths and loading modes, sets
 * the context up, applies the command line's settings, and then adds the vision profiles and, on
 * request, the outbox and the research log.
 */
#include "app/FaceSetup.h"

#include <cstdio>

#include "Scripts/Outbox.h"
#include "Scripts/ResearchLog.h"
#include "app/AppSetup.h"
#include "app/HeadTracker.h"
#include "app/VisionSetup.h"
#include "engine/net/HttpClient.h"

namespace evacvr {

bool prepareFace(engine::App& app, const Options& o, std::string& error, FaceNeeds needs) {
  AppPaths paths = defaultPaths();
  if (o.scenes) paths.scenesDir = *o.scenes;
  paths.clipLengthsOnly = !needs.sound;
  paths.pictureSizesOnly = !needs.drawing;
  installHeadTracker(app);
  if (!setUpApp(app, paths, error)) return false;
  // This must follow setUpApp, which declares the settings, and precede applyHttpTimeout, which
  // reads one of them.
  for (const auto& [name, value] : o.settings)
    app.settings.set(name, value);
  if (!applyHttpTimeout(app, error) || !loadVisionProfiles(app, paths.visionDir, error))
    return false;
  if (!needs.httpLater) app.get<engine::HttpClient>().loadInBackground();
  if (needs.outbox) {
    installOutbox(app, defaultOutboxStorage());
    installResearchLog(app, o.researchLog.value_or(""));
    // The sampling hook is added only when a research log exists, since it fetches the log in
    // every frame.
    if (app.find<ResearchLog>())
      app.hooks.install(engine::FrameSlot::Record, [&app](engine::Scene& scene) {
        app.get<ResearchLog>().sample(scene, mainCamera(scene));
      });
  }
  return true;
}

int failFace(int code, const std::string& message) {
  std::fprintf(stderr, "evacvr: %s\n", message.c_str());
  return code;
}

}  // namespace evacvr

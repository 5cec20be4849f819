/*
 * Fills an application context step by step: settings and component types first, then materials,
 * the clip loader and the wordings, and last the scene loader. The loaders it installs run later,
 * on demand, and work on the scene table and the wordings kept in the context's own state.
 * checkScenes goes through the same table and file options as a normal load, so both judge a scene
 * file by the same rules.
 */
#include "app/AppSetup.h"

#include <cstdlib>
#include <filesystem>

#include "Scripts/ParticipantRecord.h"
#include "Scripts/ScriptTypes.h"
#include "Scripts/Wordings.h"
#include "app/DataRoot.h"
#include "engine/Engine.h"
#include "engine/audio/AudioClips.h"
#include "engine/core/PrintableText.h"
#include "engine/core/SceneManager.h"
#include "engine/io/AssetCatalogue.h"
#include "engine/io/SceneLoader.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/SceneAction.h"

namespace evacvr {

namespace {
// The scene table as read at set-up, kept for loads by index.
struct SceneTable {
  std::vector<std::string> files;
  std::string baseDir;
};
// Shared by the scene loader and checkScenes, so that scene actions are validated the same way in
// both.
engine::SceneFileOptions fileOptions(const SceneTable& table) {
  engine::SceneFileOptions opt;
  opt.baseDir = table.baseDir;
  opt.validateAction = engine::SceneAction::validate;
  return opt;
}
}  // namespace

// strtod leaves end at the first character it did not use, so "30s" is refused because end points
// at the s. Empty text needs its own test, since end then already stands on the terminator. The
// range is left to setDefaultTimeout, and a context without an HTTP client gets the same message.
bool applyHttpTimeout(engine::App& app, std::string& error) {
  const std::string text = app.settings.get("http-timeout");
  char* end = nullptr;
  const double seconds = std::strtod(text.c_str(), &end);
  auto* http = app.find<engine::HttpClient>();
  if (text.empty() || *end != '\0' || !http || !http->setDefaultTimeout(seconds)) {
    error = "--http-timeout (EVACVR_HTTP_TIMEOUT) needs a positive number of seconds, not \"" +
            engine::printableText(text) + "\"";
    return false;
  }
  return true;
}

AppPaths defaultPaths() {
  const std::filesystem::path root = dataRoot();
  return {(root / "scenes").string(), (root / "clips").string(),
          (root / "content" / "pictures").string(), (root / "content" / "labels.json").string(),
          (root / "content" / "vision").string()};
}

void declareSettings(engine::Settings& s) {
  s.declare("form-url", "EVACVR_FORM_URL",
            "https://forms.example.org/forms/d/e/evacvr/formResponse");
  s.declare("webapp-url", "EVACVR_WEBAPP_URL", "https://webapp.example.org/exec");
  // The collector's research-log address; none means no research log is kept or sent.
  s.declare("research-url", "EVACVR_RESEARCH_URL", "");
  s.declare("probe-url", "EVACVR_PROBE_URL", "https://www.example.org/");
  s.declare("website-url", "EVACVR_WEBSITE_URL", "https://www.example.org/evacvr");
  s.declare("vision-grade", "EVACVR_VISION_GRADE", "moderate");
  s.declare("vision-profile", "EVACVR_VISION_PROFILE", "");
  s.declare("http-timeout", "EVACVR_HTTP_TIMEOUT", "30");
}

bool setUpApp(engine::App& app, const AppPaths& paths, std::string& error) {
  // A bad table is reported only after the catalogue and the wordings loaded.
  auto& table = app.state<SceneTable>();
  table.baseDir = paths.scenesDir;
  std::string tableError;
  engine::readBuildTable(paths.scenesDir + "/build.json", table.files, tableError);

  declareSettings(app.settings);
  app.state<ParticipantRecord>();
  engine::installEngine(app);
  engine::registerEngineTypes(app.registry);
  registerScriptTypes(app.registry);

  auto& assets = app.state<engine::AssetCatalogue>();
  assets.setTextureDir(paths.texturesDir);
  assets.setTextureSizesOnly(paths.pictureSizesOnly);
  const std::string materials = paths.scenesDir + "/materials.json";
  // A missing materials file is accepted; one that exists but does not load ends the set-up.
  if (std::filesystem::exists(materials) && !assets.loadMaterials(materials, error)) return false;

  // Clips load on first reference (a scene names only the clips it uses), their sound on first
  // play.
  app.get<engine::AudioClips>().setLoader(
      [&app, dir = paths.clipsDir, lengthOnly = paths.clipLengthsOnly](const std::string& id,
                                                                       engine::AudioClip& clip) {
        // An id holding ".." could climb out of the clip folder, so it is refused. An id such as
        // en/intro reads en/intro.wav below that folder.
        if (dir.empty() || id.find("..") != std::string::npos) return false;
        const std::string file = dir + "/" + id + ".wav";
        // A clip without a file fails with no log line from here; a file that exists but cannot be
        // read is logged below.
        if (!std::filesystem::is_regular_file(file)) return false;
        std::string error;
        if (!(lengthOnly ? clip.loadWavLength(file, error) : clip.loadWavLater(file, error))) {
          app.log.error(error);
          return false;
        }
        return true;
      });

  auto& wordings = app.state<Wordings>();
  if (!paths.labelsFile.empty() && std::filesystem::exists(paths.labelsFile) &&
      !wordings.load(paths.labelsFile, error))
    return false;
  // The resolver keeps a reference to the wordings, so it relies on them staying in the context's
  // state for as long as assets are looked up.
  assets.setResolver("Wording", [&wordings](const std::string& id) -> engine::Asset* {
    return wordings.find(id);
  });

  // Tested before the scene loader is installed, so a context with a bad table never gets one.
  if (!tableError.empty()) {
    error = tableError;
    return false;
  }
  app.scenes().setLoader(
      [&table](engine::App& a, int index, std::string& err) -> std::unique_ptr<engine::Scene> {
        // The index goes into the table without a check here, so it must lie from 0 to one below
        // the count handed over with this loader.
        engine::SceneLoader loader(a, a.get<engine::AssetCatalogue>());
        return loader.load(table.files[static_cast<std::size_t>(index)], index, fileOptions(table),
                           err);
      },
      static_cast<int>(table.files.size()));
  return true;
}

std::string checkScenes(engine::App& app, int& count) {
  auto* table = app.find<SceneTable>();
  // The count is set before any scene loads, so it is the size of the table even when the check
  // stops at an early scene.
  count = table ? static_cast<int>(table->files.size()) : 0;
  if (!table) return "no scene table";
  engine::SceneLoader loader(app, app.get<engine::AssetCatalogue>());
  for (int i = 0; i < count; ++i) {
    std::string err;
    if (!loader.load(table->files[static_cast<std::size_t>(i)], i, fileOptions(*table), err))
      return "scene " + std::to_string(i) + ": " + err;
  }
  return {};
}

}  // namespace evacvr

// Scene files: the loader with the system's own component types, materials and pictures; any
// clip id is one short silence, so the clip catalogue's own files are not what is fuzzed.
#include <cstdio>
#include <cstdlib>

#include "app/AppSetup.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/App.h"
#include "engine/io/AssetCatalogue.h"
#include "engine/io/SceneLoader.h"
#include "engine/ui/SceneAction.h"
#include "fuzz/InputFile.h"

namespace {

struct Loader {
  engine::App app;
  engine::AudioClip silence = engine::AudioClip::makeSilent(0.1);
  evacvr::fuzz::InputFile input;
  engine::SceneFileOptions options;

  Loader() {
    evacvr::AppPaths paths = evacvr::defaultPaths();
    paths.clipsDir.clear();
    paths.clipLengthsOnly = true;
    paths.pictureSizesOnly = true;
    std::string error;
    if (!evacvr::setUpApp(app, paths, error)) {
      std::fprintf(stderr, "fuzz_scene_loader: %s\n", error.c_str());
      std::abort();
    }
    app.get<engine::AssetCatalogue>().setResolver(
        "AudioClip", [this](const std::string&) -> engine::Asset* { return &silence; });
    options.baseDir = paths.scenesDir;
    options.validateAction = engine::SceneAction::validate;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Loader loader;
  std::string error;
  const std::string& path = loader.input.write(data, size);
  const auto scene = engine::SceneLoader(loader.app, loader.app.get<engine::AssetCatalogue>())
                         .load(path, 0, loader.options, error);
  // For looking into one input: EVACVR_FUZZ_SHOW=1 fuzz_scene_loader FILE
  static const bool show = std::getenv("EVACVR_FUZZ_SHOW") != nullptr;
  if (show) std::fprintf(stderr, "%s\n", scene ? "loaded" : error.c_str());
  return 0;
}

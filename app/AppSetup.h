#pragma once
// Makes an application context ready to run the system's scenes: settings, engine layers,
// component types, the asset catalogue and the scene-index table. Shared by every face.

#include <string>

#include "engine/core/App.h"

namespace evacvr {

struct AppPaths {
  std::string scenesDir;    // holds build.json, the scene files, prefabs/, materials.json
  std::string clipsDir;     // generated (and recorded) clips
  std::string texturesDir;  // pictures referenced by id
  std::string labelsFile;   // label wordings in five languages
  std::string visionDir;    // the bundled vision profiles
  // Faces without a sound device read clips for their length only.
  bool clipLengthsOnly = false;
  // Faces that never draw read pictures for their size only.
  bool pictureSizesOnly = false;
};

// Where a built tree finds its scenes, clips and pictures.
AppPaths defaultPaths();

// Declares the settings with their environment variables and https defaults.
void declareSettings(engine::Settings& settings);

// False with one message when the scene table or the catalogue cannot be read.
bool setUpApp(engine::App& app, const AppPaths& paths, std::string& error);
// The default time-out of HTTP requests from the "http-timeout" setting; false with the reason for
// a value that is not a positive number of seconds.
bool applyHttpTimeout(engine::App& app, std::string& error);

// Loads every scene of the table without running it; the first error, or "" when all load.
std::string checkScenes(engine::App& app, int& count);

}  // namespace evacvr

#include "app/FaceLauncher.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DataRoot.h"
#include "app/FaceSetup.h"

namespace evacvr {

namespace {

constexpr const char* kDrawingProgram = "evacvr-window";

// Beside this program's own file, not looked up on PATH: the two are built and installed together.
std::string drawingProgramPath(std::string& error) {
  const std::filesystem::path dir = programDirectory(error);
  return dir.empty() ? std::string() : (dir / kDrawingProgram).string();
}

int launch(const Options& o) {
  std::string error;
  const std::string path = drawingProgramPath(error);
  if (path.empty()) return failFace(2, error);
  std::vector<std::string> args = o.commandLine;
  if (args.empty()) args.emplace_back();
  args[0] = path;
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv(path.c_str(), argv.data());
  return failFace(2, "cannot start the window program " + path + ": " + std::strerror(errno));
}

}  // namespace

DrawnFaces launchedDrawnFaces() {
  return {&launch, &launch, &launch};
}

}  // namespace evacvr

/*
 * Replaces this process with the window program by execv. One function serves all three runners,
 * because the arguments go along and tell the other program which face to run.
 */
#include "app/FaceLauncher.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/FaceSetup.h"

namespace evacvr {

namespace {

constexpr const char* kDrawingProgram = "evacvr-window";

// Beside this program's own file, not looked up on PATH: the two are built and installed together.
std::string drawingProgramPath(std::string& error) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    error = "cannot find this program's own file: " + ec.message();
    return {};
  }
  return (self.parent_path() / kDrawingProgram).string();
}

int launch(const Options& o) {
  std::string error;
  const std::string path = drawingProgramPath(error);
  if (path.empty()) return failFace(2, error);
  std::vector<std::string> args = o.commandLine;
  // An empty list still needs one element, since args[0] is overwritten next.
  if (args.empty()) args.emplace_back();
  args[0] = path;
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must stay unchanged until execv; the null
  // pointer added last ends the list.
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv(path.c_str(), argv.data());
  // execv returns only when it failed, so a successful start never gets here.
  return failFace(2, "cannot start the window program " + path + ": " + std::strerror(errno));
}

}  // namespace

DrawnFaces launchedDrawnFaces() {
  return {&launch, &launch, &launch};
}

}  // namespace evacvr

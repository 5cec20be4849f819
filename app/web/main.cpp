// The page's program: the page calls evacvr_run with the command line it made from its address
// (one argument a line); the script and check runs play as natively, the face of the page
// replaces the window.
#include <emscripten.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/Cli.h"
#include "app/FaceSetup.h"
#include "app/web/WebFace.h"

namespace {
int noScreenshots(const evacvr::Options&) {
  return evacvr::failFace(2, "the page writes no screenshot files");
}
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int evacvr_run(const char* lines) {
  std::vector<std::string> args{"evacvr"};
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) args.push_back(line);
  std::vector<char*> argv;
  for (auto& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  return evacvr::runCommandLine(static_cast<int>(args.size()), argv.data(),
                                {&evacvr::runWebFace, &noScreenshots});
}

int main() {
  return 0;
}

// The page's program: the page calls evacvr_run with the command line it made from its address
// (one argument a line) and the address's query; the script and check runs play as natively, the
// face of the page replaces the window.
#include <emscripten.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/AppSetup.h"
#include "app/Cli.h"
#include "app/FaceSetup.h"
#include "app/VisionUrl.h"
#include "app/web/WebFace.h"

namespace {
int noScreenshots(const evacvr::Options&) {
  return evacvr::failFace(2, "the page writes no screenshot files");
}

// The vision the address chooses, as the options a command line would give for it.
bool addVisionOptions(const std::string& query, std::vector<std::string>& args,
                      std::string& error) {
  engine::Settings address;
  evacvr::declareSettings(address);
  if (!evacvr::applyVisionUrl(address, query, evacvr::defaultPaths().visionDir, error))
    return false;
  for (const std::string name : {"vision-grade", "vision-profile"})
    if (const std::string value = address.get(name); !value.empty())
      args.insert(args.end(), {"--" + name, value});
  return true;
}
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int evacvr_run(const char* lines, const char* query) {
  std::vector<std::string> args{"evacvr"};
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) args.push_back(line);
  if (std::string error; !addVisionOptions(query ? query : "", args, error))
    return evacvr::failFace(2, error);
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

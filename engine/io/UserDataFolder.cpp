#include "engine/io/UserDataFolder.h"

#include <cstdlib>

namespace engine {

std::string userDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // A relative XDG_DATA_HOME is invalid by its own rules and is passed over.
  if (xdg && *xdg == '/') return std::string(xdg) + "/evacvr";
  if (home && *home) return std::string(home) + "/.local/share/evacvr";
  return "./evacvr";
}

}  // namespace engine

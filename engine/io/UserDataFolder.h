#pragma once
// Where the programs keep what they write for the user: $XDG_DATA_HOME/evacvr, else
// ~/.local/share/evacvr, else ./evacvr when no home is known.

#include <string>

namespace engine {

std::string userDataFolder();

}  // namespace engine

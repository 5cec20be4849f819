#pragma once
// Where the program finds its data (scenes/, content/, clips/): beside its own file in a build
// tree, or under share/evacvr of the prefix it is installed in. Nothing of the source tree is
// compiled in, so a built or installed program can be moved with its data.

#include <filesystem>
#include <string>

namespace evacvr {

// The folder of this program's own file; empty, with the reason, when it cannot be told.
std::filesystem::path programDirectory(std::string& error);

// The first of `from`, its parent and its grandparent that holds scenes/build.json itself or
// under share/evacvr; empty when none does.
std::filesystem::path findDataRoot(const std::filesystem::path& from);

// The data root of this program: the one a build fixes (EVACVR_DATA_DIR, a packaged file system),
// else findDataRoot(programDirectory()), else the program's folder (whose load errors then name
// the missing files).
std::filesystem::path dataRoot();

}  // namespace evacvr

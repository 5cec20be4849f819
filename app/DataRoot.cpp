/*
 * Finds the data folder at run time by walking up from the program's own file, unless the build
 * fixes it with EVACVR_DATA_DIR.
 */
#include "app/DataRoot.h"

#include <system_error>

#ifdef EVACVR_SOURCE_DIR
#error "EVACVR_SOURCE_DIR is no longer read: define EVACVR_DATA_DIR (the data root) instead"
#endif

namespace evacvr {

namespace fs = std::filesystem;

fs::path programDirectory(std::string& error) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) {
    error = "cannot find this program's own file: " + ec.message();
    return {};
  }
  return self.parent_path();
}

fs::path findDataRoot(const fs::path& from) {
  fs::path dir = from;
  for (int up = 0; up < 3 && !dir.empty(); ++up) {
    // From /opt/e/bin this tries /opt/e/bin and /opt/e/bin/share/evacvr, then the same pair for
    // /opt/e and for /opt.
    for (const fs::path& root : {dir, dir / "share" / "evacvr"}) {
      std::error_code ec;
      if (fs::is_regular_file(root / "scenes" / "build.json", ec)) return root;
    }
    // The root folder is its own parent, so the walk ends there.
    if (dir == dir.parent_path()) break;
    dir = dir.parent_path();
  }
  return {};
}

fs::path dataRoot() {
#ifdef EVACVR_DATA_DIR
  return EVACVR_DATA_DIR;
#else
  std::string error;
  const fs::path self = programDirectory(error);
  const fs::path found = findDataRoot(self);
  return found.empty() ? self : found;
#endif
}

}  // namespace evacvr

#include "app/Cli.h"

namespace evacvr {

int runCommandLine(int, char**) { return 0; }

}  // namespace evacvr

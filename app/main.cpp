/*
 * Passes the arguments and the drawn faces to runCommandLine and returns its result.
 */
#include "app/Cli.h"
#include "app/FaceLauncher.h"

int main(int argc, char** argv) {
  return evacvr::runCommandLine(argc, argv, evacvr::launchedDrawnFaces());
}

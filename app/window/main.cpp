/*
 * Runs the command line with the drawn faces and returns its exit code.
 */
#include "app/Cli.h"
#include "app/window/DrawnFaces.h"

int main(int argc, char** argv) {
  return evacvr::runCommandLine(argc, argv, evacvr::drawnFaces());
}

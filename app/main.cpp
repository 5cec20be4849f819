#include "app/Cli.h"

int main(int argc, char** argv) {
  return evacvr::runCommandLine(argc, argv);
}

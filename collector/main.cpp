// evacvr-collect: keeps the study's form responses on the researcher's own machine.

#include <iostream>
#include <string>
#include <vector>

#include "collector/Commands.h"
#include "collector/Serve.h"

namespace {

// Printed as it stands. Its list of commands is kept in step with the comparisons in main by hand.
constexpr const char* kUsage = R"(usage: evacvr-collect COMMAND [options]

  serve  [--listen ADDR:PORT] [--form-id ID] [--db FILE] [--forward-to URL]
         receive form responses at http://ADDR:PORT/forms/d/e/ID/formResponse and research
         logs at .../ID/researchLog (default 127.0.0.1:8765; port 0 picks a free one; ID is
         generated when not given, or taken from EVACVR_COLLECT_FORM_ID); --forward-to (or
         EVACVR_COLLECT_FORWARD_TO) also sends each stored response on to the online form
  export [--db FILE] [--out FILE.csv] [--events | --trajectories] [--excel] [--raw]
         the visits as CSV (to standard output without --out); export --help says more
  plot   [--db FILE] --scene FILE --response N --out FILE.svg
  plot   [--db FILE] --scene FILE --all --out DIR
         the floor plan with a participant's walk; --all adds one overlay per condition
  report [--db FILE] [--scene FILE] --out FILE.html
         one self-contained page of the study (counts, completion, box plots, overlays)

The database defaults to $XDG_DATA_HOME/evacvr/responses.sqlite
(~/.local/share/evacvr/responses.sqlite).
)";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The test for no arguments comes first because args[0] does not exist then. Help that was asked
  // for goes to standard output with code 0; a call without arguments is a usage error, so the
  // same text goes to standard error with code 2 and stays out of piped output.
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    (args.empty() ? std::cerr : std::cout) << kUsage;
    return args.empty() ? 2 : 0;
  }
  const std::string command = args[0];
  // Takes the command name off so that the function called gets only its own options. `command` is
  // a copy and is not touched by the erase. The function's result becomes the exit code.
  args.erase(args.begin());
  if (command == "serve") return collect::runServe(args);
  if (command == "export") return collect::runExport(args);
  if (command == "plot") return collect::runPlot(args);
  if (command == "report") return collect::runReport(args);
  std::cerr << "evacvr-collect: unknown command \"" << command << "\"\n" << kUsage;
  return 2;
}

#include "collector/Commands.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "collector/CommandLine.h"
#include "collector/ResponseStore.h"
#include "collector/RoutePlot.h"
#include "collector/ScenePlan.h"
#include "collector/StudyCsv.h"
#include "collector/StudyData.h"
#include "collector/StudyReport.h"
#include "engine/core/PrintableText.h"

namespace collect {

namespace fs = std::filesystem;

namespace {

int fail(const std::string& command, const std::string& error, int code = 1) {
  std::cerr << "evacvr-collect " << command << ": " << error << std::endl;
  return code;
}

// Written beside the target and renamed over it, so a failed run leaves no half file.
bool writeFile(const fs::path& target, const std::string& content, std::string& error) {
  const fs::path partial = target.string() + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << content;
    out.flush();
    if (!out) {
      error = target.string() + ": cannot write";
      std::error_code ec;
      fs::remove(partial, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(partial, target, ec);
  if (ec) {
    error = target.string() + ": " + ec.message();
    fs::remove(partial, ec);
    return false;
  }
  return true;
}

std::unique_ptr<ResponseStore> openStore(const Options& options, std::string& error) {
  const std::string* db = options.get("--db");
  const std::string path = db ? *db : defaultDatabasePath();
  if (!fs::is_regular_file(path)) {
    error = path + ": no such database";
    return nullptr;
  }
  return ResponseStore::openReadOnly(path, error);
}

std::optional<long long> parseResponseNumber(const std::string& text) {
  long long n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n <= 0) return std::nullopt;
  return n;
}

}  // namespace

int runExport(const std::vector<std::string>& args) {
  const char* usage =
      "usage: evacvr-collect export [--db FILE] [--out FILE.csv] [--events | --trajectories] "
      "[--excel] [--raw]\n"
      "  the visits table, or with --events one row per event, with --trajectories one row per\n"
      "  position sample; --excel starts the file with the byte-order mark spreadsheet programs\n"
      "  need for non-ASCII text; --raw leaves out the leading ' that keeps a spreadsheet from\n"
      "  running a cell as a formula (for analysis tools)";
  std::string error;
  const auto options = parseOptions(
      args, {"--db", "--out"}, {"--events", "--trajectories", "--excel", "--raw", "--help"}, error);
  if (!options) return fail("export", error + "\n" + usage, 2);
  if (options->has("--help")) {
    std::cout << usage << std::endl;
    return 0;
  }
  if (options->has("--events") && options->has("--trajectories"))
    return fail("export", std::string("choose one of --events and --trajectories\n") + usage, 2);
  auto store = openStore(*options, error);
  if (!store) return fail("export", error);
  StudyData study;
  if (!loadStudy(*store, study, error)) return fail("export", error);
  const CsvOptions csvOptions{!options->has("--raw"), options->has("--excel")};
  std::ostringstream csv;
  const char* what = "visits";
  if (options->has("--events")) {
    writeEventsCsv(csv, study, csvOptions);
    what = "visits' events";
  } else if (options->has("--trajectories")) {
    writeTrajectoriesCsv(csv, study, csvOptions);
    what = "visits' trajectories";
  } else {
    writeVisitsCsv(csv, study, csvOptions);
  }
  for (const std::string& visit : study.unmatched)
    std::cerr << "evacvr-collect export: the research log of visit " << visit
              << " has no form response; it is left out" << std::endl;
  if (const std::string* out = options->get("--out")) {
    if (!writeFile(*out, csv.str(), error)) return fail("export", error);
    std::cerr << "evacvr-collect export: " << study.visits.size() << " " << what << " written to "
              << *out << std::endl;
  } else {
    std::cout << csv.str() << std::flush;
  }
  return 0;
}

int runPlot(const std::vector<std::string>& args) {
  const char* usage =
      "usage: evacvr-collect plot [--db FILE] --scene FILE (--response N --out FILE.svg | --all "
      "--out DIR)\n"
      "  --all writes response-N.svg per visit and condition-K.svg, the walks of every visit of\n"
      "  a condition over one plan";
  std::string error;
  const auto options =
      parseOptions(args, {"--db", "--response", "--scene", "--out"}, {"--all", "--help"}, error);
  if (!options) return fail("plot", error + "\n" + usage, 2);
  if (options->has("--help")) {
    std::cout << usage << std::endl;
    return 0;
  }
  const std::string* scene = options->get("--scene");
  const std::string* out = options->get("--out");
  const std::string* response = options->get("--response");
  if (!scene || !out || (response != nullptr) == options->has("--all"))
    return fail("plot",
                std::string("give --scene, --out and one of --response N or --all\n") + usage, 2);
  std::optional<long long> number;
  if (response && !(number = parseResponseNumber(*response)))
    return fail("plot", "--response wants a response number (1, 2, ...)", 2);

  ScenePlan plan;
  // The message quotes names from the file: kept to one printable line.
  if (!loadScenePlan(*scene, plan, error)) return fail("plot", engine::printableText(error), 2);
  auto store = openStore(*options, error);
  if (!store) return fail("plot", error);
  StudyData study;
  if (!loadStudy(*store, study, error)) return fail("plot", error);

  if (number) {
    const auto visit = std::find_if(study.visits.begin(), study.visits.end(),
                                    [&](const StudyVisit& v) { return v.row.response == *number; });
    if (visit == study.visits.end())
      return fail("plot", "no response " + std::to_string(*number) + " in the database");
    if (!writeFile(*out, routeSvg(plan, *visit), error)) return fail("plot", error);
    std::cerr << "evacvr-collect plot: response " << *number << " drawn to " << *out << std::endl;
    return 0;
  }
  std::error_code ec;
  fs::create_directories(*out, ec);
  if (!fs::is_directory(*out)) return fail("plot", *out + ": cannot make this folder");
  std::vector<std::pair<std::string, std::vector<const StudyVisit*>>> conditions;
  for (const StudyVisit& v : study.visits) {
    const fs::path file = fs::path(*out) / ("response-" + std::to_string(v.row.response) + ".svg");
    if (!writeFile(file, routeSvg(plan, v), error)) return fail("plot", error);
    const std::string condition = conditionOf(v);
    if (!hasWalk(v)) continue;  // a questionnaire alone adds nothing to an overlay
    auto it = std::find_if(conditions.begin(), conditions.end(),
                           [&](const auto& c) { return c.first == condition; });
    if (it == conditions.end()) it = conditions.insert(conditions.end(), {condition, {}});
    it->second.push_back(&v);
  }
  // Numbered, not named by the condition: its text comes from the participant's device.
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    const fs::path file = fs::path(*out) / ("condition-" + std::to_string(i + 1) + ".svg");
    if (!writeFile(file, overlaySvg(plan, conditions[i].first, conditions[i].second), error))
      return fail("plot", error);
  }
  std::cerr << "evacvr-collect plot: " << study.visits.size() << " visits and " << conditions.size()
            << " condition overlays drawn into " << *out << std::endl;
  return 0;
}

int runReport(const std::vector<std::string>& args) {
  const char* usage =
      "usage: evacvr-collect report [--db FILE] [--scene FILE] --out FILE.html\n"
      "  one self-contained page of the study: visits and completion per condition, time to\n"
      "  exit and pre-movement time as box plots, plan gaze, every visit, and with --scene the\n"
      "  walks of each condition over the floor plan";
  std::string error;
  const auto options = parseOptions(args, {"--db", "--scene", "--out"}, {"--help"}, error);
  if (!options) return fail("report", error + "\n" + usage, 2);
  if (options->has("--help")) {
    std::cout << usage << std::endl;
    return 0;
  }
  const std::string* out = options->get("--out");
  if (!out) return fail("report", std::string("give --out FILE.html\n") + usage, 2);
  std::optional<ScenePlan> plan;
  if (const std::string* scene = options->get("--scene")) {
    plan.emplace();
    if (!loadScenePlan(*scene, *plan, error)) return fail("report", error);
  }
  auto store = openStore(*options, error);
  if (!store) return fail("report", error);
  StudyData study;
  if (!loadStudy(*store, study, error)) return fail("report", error);
  if (!writeFile(*out, studyReportHtml(study, plan ? &*plan : nullptr, utcTimestamp()), error))
    return fail("report", error);
  std::cerr << "evacvr-collect report: " << study.visits.size() << " visits reported in " << *out
            << std::endl;
  return 0;
}

}  // namespace collect

/*
 * Runs the export and plot commands against a response database opened read-only. Both parse their
 * options, open the store, read rows and turn them into text, a CSV table or one SVG per response,
 * which goes out through writeFile or, for an export without --out, to standard output. Errors
 * travel up as strings and end in fail, whose result the command returns: 2 for bad usage or a
 * scene file that cannot be loaded, 1 for a failure in the database or the output.
 */
#include "collector/Commands.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "collector/CommandLine.h"
#include "collector/CsvExport.h"
#include "collector/ResponseStore.h"
#include "collector/RoutePlot.h"
#include "collector/ScenePlan.h"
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
  // The partial file sits in the target's own folder, so the rename stays within one file system;
  // plan.svg is first written as plan.svg.partial.
  const fs::path partial = target.string() + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << content;
    // Buffered output may fail only when it is written out, so the flush comes before the stream
    // is checked. Leaving the block closes the file before the rename.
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
    // The message is taken before the remove below reuses ec.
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

// from_chars skips no spaces and takes no plus sign, and the end check refuses trailing text: 12
// gives 12, while 12a, 0, -3 and a number too big for long long give nullopt.
std::optional<long long> parseResponseNumber(const std::string& text) {
  long long n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n <= 0) return std::nullopt;
  return n;
}

}  // namespace

int runExport(const std::vector<std::string>& args) {
  std::string error;
  const auto options = parseOptions(args, {"--db", "--out"}, {}, error);
  if (!options)
    return fail("export", error + "\nusage: evacvr-collect export --db FILE [--out FILE.csv]", 2);
  auto store = openStore(*options, error);
  if (!store) return fail("export", error);
  std::vector<StoredResponse> rows;
  if (!store->readAll(rows, error)) return fail("export", error);
  std::ostringstream csv;
  writeCsv(csv, rows);
  if (const std::string* out = options->get("--out")) {
    if (!writeFile(*out, csv.str(), error)) return fail("export", error);
    std::cerr << "evacvr-collect export: " << rows.size() << " responses written to " << *out
              << std::endl;
  } else {
    std::cout << csv.str() << std::flush;
  }
  return 0;
}

int runPlot(const std::vector<std::string>& args) {
  const char* usage =
      "usage: evacvr-collect plot --db FILE --scene FILE (--response N --out FILE.svg | --all "
      "--out DIR)";
  std::string error;
  const auto options =
      parseOptions(args, {"--db", "--response", "--scene", "--out"}, {"--all"}, error);
  if (!options) return fail("plot", error + "\n" + usage, 2);
  const std::string* scene = options->get("--scene");
  const std::string* out = options->get("--out");
  const std::string* response = options->get("--response");
  // The two sides are equal when both --response and --all are given or neither is, so exactly one
  // of them gets past this check.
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

  if (number) {
    const auto row = store->read(*number, error);
    if (!row) return fail("plot", error);
    if (!writeFile(*out, routeSvg(plan, *row), error)) return fail("plot", error);
    std::cerr << "evacvr-collect plot: response " << *number << " drawn to " << *out << std::endl;
    return 0;
  }
  std::vector<StoredResponse> rows;
  if (!store->readAll(rows, error)) return fail("plot", error);
  std::error_code ec;
  fs::create_directories(*out, ec);
  // The folder itself decides, not ec: one that already exists is fine, while a plain file of that
  // name is refused.
  if (!fs::is_directory(*out)) return fail("plot", *out + ": cannot make this folder");
  for (const auto& row : rows) {
    const fs::path file = fs::path(*out) / ("response-" + std::to_string(row.response) + ".svg");
    // The first failure ends the run, and drawings already written stay in the folder.
    if (!writeFile(file, routeSvg(plan, row), error)) return fail("plot", error);
  }
  std::cerr << "evacvr-collect plot: " << rows.size() << " responses drawn into " << *out
            << std::endl;
  return 0;
}

}  // namespace collect

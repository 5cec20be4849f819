/*
 * Checks the CSV export at two levels: csvCell directly on single values, and the collector
 * binary's export command on databases the tests fill through ResponseStore. The large test sends
 * the exported file through Python's csv module and compares the cells with what was inserted, so
 * quoting is judged by an independent reader. Cells that a spreadsheet would take for a formula
 * are expected back with a leading apostrophe, unless --raw is given. The binary is run only after
 * the writing store has gone out of scope.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "collector/CsvExport.h"
#include "tests/collect/CollectorProcess.h"

namespace collect::test {
namespace {

// Binary mode keeps CR LF pairs as they are. A file that cannot be opened reads as an empty
// string.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(CollectExport, CellsAreQuotedAndFormulasMadeInert) {
  // The apostrophe depends on the first character and the quotes on the content, so a cell can
  // need both: a leading tab gets only the apostrophe, while a leading carriage return is also
  // quoted.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
      {"+1", "'+1"},
      {"-1", "'-1"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tx", "'\tx"},
      {"\rx", "\"'\rx\""},
      {"1-2-999", "1-2-999"},  // a path starts with a digit and stays as it is
      {"Γιώργος", "Γιώργος"},
  };
  for (const auto& [value, cell] : cases)
    EXPECT_EQ(csvCell(value), cell) << value;
}

TEST(CollectExport, CsvOfThreeResponsesParsesBackToTheStoredValues) {
  evacvr::test::TempDir dir;
  const std::string db = dir.file("r.sqlite");
  std::vector<ResponseValues> posted = {sampleValues("Γιώργος Π."), sampleValues("=1+2"),
                                        sampleValues("line\r\nbreak, \"quoted\"")};
  // Indexes follow kFormFields: 8 is pathString, 15 is Question2, and below 1 is Country and 9 is
  // Question1_1. This puts formula starts and an empty cell in columns other than ID.
  posted[1][8] = "-5";
  posted[1][15] = "@cmd";
  posted[2][1] = "+30 Other";
  posted[2][9] = "";
  {
    // The inner block ends the store's life before the file's bytes are taken as the "before"
    // picture.
    std::string error;
    auto store = ResponseStore::openForWriting(db, error);
    ASSERT_TRUE(store) << error;
    for (const auto& v : posted)
      ASSERT_TRUE(store->insert(utcTimestamp(), v, error)) << error;
  }
  const std::string before = slurp(db);
  const std::string csv = dir.file("out.csv");
  const auto r =
      evacvr::test::runProcess({EVACVR_COLLECT_BINARY, "export", "--db", db, "--out", csv});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(slurp(db), before) << "export must not write to the database";

  // The scan below looks at line feeds inside quoted cells too; the stored "line\r\nbreak" passes
  // because its own CR is kept.
  const std::string text = slurp(csv);
  EXPECT_EQ(text.substr(0, text.find("\r\n")),
            "response,received_at,ID,Country,Language,VisionDisorder,Scenario_Selected,"
            "total_time_app,times_evac_plan_opened,completed_exit,pathString,Question1_1,"
            "Question1_2,Question1_3,Question1_4,Question1_5,Question1_6,Question2,Question3,"
            "Question4,visit,started_at,app_version,profile,end,pre_movement_s,time_to_exit_s,"
            "distance_m,plan_gaze_s,forward_state,forward_attempts,forward_error");

  // python3 is a requirement of this test: without it the test fails rather than skips.
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << "a bare LF at byte " << at;

  // newline='' stops Python from translating line breaks inside cells, and strict makes the reader
  // raise an error on malformed quoting.
  const auto py =
      evacvr::test::runProcess({"python3", "-c",
                                "import csv, json, sys\n"
                                "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                "    print(json.dumps(list(csv.reader(f, strict=True))))\n",
                                csv});
  ASSERT_EQ(py.exitCode, 0) << "python3 must be installed and parse the CSV: " << py.err;
  const auto rows = nlohmann::json::parse(py.out);
  // One header and three responses.
  ASSERT_EQ(rows.size(), 4u);
  ASSERT_EQ(rows[0].size(), 32u);
  for (std::size_t i = 0; i < posted.size(); ++i) {
    const auto& row = rows[i + 1];
    ASSERT_EQ(row.size(), 32u);
    // Column 29 is forward_state: two leading columns, eighteen form fields, then nine others come
    // before it.
    EXPECT_EQ(row[29], "not forwarded");
    EXPECT_EQ(row[0], std::to_string(i + 1));
    for (std::size_t f = 0; f < kFormFields.size(); ++f) {
      const std::string& value = posted[i][f];
      // Restates the guard rule apart from csvCell: "-5" must come back as "'-5", the empty answer
      // unchanged.
      const bool formula =
          !value.empty() && std::string("=+-@\t\r").find(value[0]) != std::string::npos;
      // The form fields start at column 2, after response and received_at.
      EXPECT_EQ(row[f + 2], formula ? "'" + value : value)
          << "row " << i + 1 << " " << kFormFields[f].column;
    }
  }
}

TEST(CollectExport, MissingDatabaseIsAnErrorAndCreatesNothing) {
  evacvr::test::TempDir dir;
  const auto r = evacvr::test::runProcess({EVACVR_COLLECT_BINARY, "export", "--db",
                                           dir.file("none.sqlite"), "--out", dir.file("o.csv")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("no such database"), std::string::npos) << r.err;
  // Opening a missing SQLite file for writing could create it, so the database path is checked as
  // well as the output.
  EXPECT_FALSE(std::filesystem::exists(dir.file("none.sqlite")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("o.csv")));
}

TEST(CollectExport, OptionsForSpreadsheetsAnalysisAndHelp) {
  evacvr::test::TempDir dir;
  const std::string db = dir.file("r.sqlite");
  {
    std::string error;
    auto store = ResponseStore::openForWriting(db, error);
    ASSERT_TRUE(store && store->insert(utcTimestamp(), sampleValues("-Νίκος"), error)) << error;
  }
  // Without --out the CSV arrives on standard output, which is what the checks below read.
  auto exportWith = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = {EVACVR_COLLECT_BINARY, "export", "--db", db};
    args.insert(args.end(), extra.begin(), extra.end());
    return evacvr::test::runProcess(args);
  };
  const std::string bom = "\xEF\xBB\xBF";
  const auto plain = exportWith({});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  // rfind with position 0 can match only at the very start, so it serves as a prefix test.
  EXPECT_NE(plain.out.rfind(bom, 0), 0u) << "no byte-order mark by default";
  EXPECT_NE(plain.out.find(",'-Νίκος,"), std::string::npos) << "guarded by default";
  const auto excel = exportWith({"--excel"});
  EXPECT_EQ(excel.out.rfind(bom + "response,", 0), 0u);
  const auto raw = exportWith({"--raw"});
  EXPECT_NE(raw.out.find(",-Νίκος,"), std::string::npos);
  for (const char* table : {"--events", "--trajectories"}) {
    const auto t = exportWith({table});
    EXPECT_EQ(t.exitCode, 0) << t.err;
    // The first CR LF must also be the last two bytes, which means exactly one line. Empty output
    // fails too: find gives npos, while size() - 2 wraps to one less than npos.
    EXPECT_EQ(t.out.find("\r\n"), t.out.size() - 2) << table << ": a header and no rows";
  }
  const auto help = exportWith({"--help"});
  EXPECT_EQ(help.exitCode, 0) << help.err;
  EXPECT_NE(help.out.find("export [--db FILE]"), std::string::npos) << help.out;
  // The two tables exclude each other, and asking for both is a usage error.
  EXPECT_EQ(exportWith({"--events", "--trajectories"}).exitCode, 2);
}

}  // namespace
}  // namespace collect::test

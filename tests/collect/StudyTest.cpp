// A small study end to end: three whole visits (one reaches the exit, one runs out of time, one
// finds the collector down and is sent from the outbox once it is up again) against a real
// collector that forwards to a loopback online form. The tables, the forward state and the
// report hold exactly those three visits, none twice.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "tests/collect/CollectorProcess.h"
#include "tests/net/LoopbackServer.h"
#include "tests/support/Process.h"

namespace collect::test {
namespace {

using evacvr::test::runProcess;

// Shared by both collector runs and by the addresses given to the visits, so posts kept while the
// collector is down still match its path after the restart.
constexpr const char* kFormId = "study-end-to-end-0123456789";

// Cells are looked up by column name, so the order of columns does not matter. Reading with at()
// throws when a column is missing, which fails the test.
struct Table {
  std::vector<std::string> header;
  std::vector<std::map<std::string, std::string>> rows;
};

// Our own CSV without quoted cells (the test's values hold no comma or quote).
Table parseCsv(const std::string& text) {
  Table t;
  std::istringstream in(text);
  std::string line;
  auto split = [](const std::string& l) {
    std::vector<std::string> cells;
    std::string cell;
    for (char c : l) {
      if (c == ',') {
        cells.push_back(cell);
        cell.clear();
      } else if (c != '\r') {
        cell += c;
      }
    }
    // The last cell has no comma after it and is added here; "a,b," therefore gives three cells,
    // the last one empty.
    cells.push_back(cell);
    return cells;
  };
  while (std::getline(in, line)) {
    // A quote would mean a cell this simple splitter cannot read, so it is reported and not
    // silently cut in the wrong place.
    EXPECT_EQ(line.find('"'), std::string::npos) << line;
    const auto cells = split(line);
    if (t.header.empty()) {
      t.header = cells;
      continue;
    }
    EXPECT_EQ(cells.size(), t.header.size()) << line;
    std::map<std::string, std::string> row;
    // Stops at the shorter of the two, so a line with too few or too many cells is reported above
    // without reading out of range.
    for (std::size_t i = 0; i < cells.size() && i < t.header.size(); ++i)
      row[t.header[i]] = cells[i];
    t.rows.push_back(std::move(row));
  }
  return t;
}

// Runs that get the same data directory share one outbox, which is how a later process finds the
// posts an earlier one left. EXPECT is used because gtest's ASSERT cannot return from a function
// that has a result.
std::string run(const std::vector<std::string>& args, const std::string& xdg) {
  auto r = runProcess(args, {"XDG_DATA_HOME=" + xdg});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return r.out;
}

std::string collectorOutput(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {EVACVR_COLLECT_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  auto r = runProcess(argv);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return r.out;
}

// Polls every 50 ms, 20 times a second, so 20 seconds allow 400 tries. The condition is evaluated
// once more at the end, so it must have no side effects and must stay true once reached.
bool waitFor(const std::function<bool()>& done, int seconds) {
  for (int i = 0; i < seconds * 20 && !done(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return done();
}

// Moves on by one character after a match, so overlapping matches count too: "aa" is found twice
// in "aaa".
std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++n;
  return n;
}

TEST(CollectStudy, ThreeVisitsExitTimeOutAndSentLaterAreEachStoredForwardedAndReportedOnce) {
  // The online form's handler runs on the server's thread while the test reads the keys, so each
  // access takes this lock.
  std::mutex mutex;
  std::vector<std::string> forwardedKeys;
  evacvr::test::LoopbackServer online;
  online.post("/formResponse", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    forwardedKeys.push_back(req.get_header_value("Idempotency-Key"));
    res.status = 200;
  });
  online.start();

  evacvr::test::TempDir dir;
  const std::string db = dir.file("study.sqlite"), xdg = dir.file("xdg");
  const std::vector<std::string> serve = {"--form-id", kFormId, "--forward-to",
                                          online.url("/formResponse")};
  auto visit = [&](const std::string& script, int port) {
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/forms/d/e/" + kFormId;
    return std::vector<std::string>{EVACVR_BINARY,    "--headless",
                                    "--script",       EVACVR_SOURCE_DIR "/tests/scripts/" + script,
                                    "--form-url",     base + "/formResponse",
                                    "--research-url", base + "/researchLog"};
  };

  int port = 0;
  {
    CollectorProcess c(serve, db);
    ASSERT_TRUE(c.started()) << c.log();
    // Kept beyond the collector's life: the third visit posts to this port while nobody listens,
    // and the second collector has to come back on it.
    port = c.port();
    std::vector<std::string> exitVisit = visit("study-exit.json", port);
    // Only this visit writes its log to a file as well; the file is compared with the stored copy
    // near the end.
    exitVisit.insert(exitVisit.end(), {"--research-log", dir.file("exit.jsonl")});
    run(exitVisit, xdg);
    run(visit("study-timeout.json", port), xdg);
    EXPECT_EQ(c.stop(), 0);
  }
  // The collector is down: the third visit's posts stay in the outbox.
  run(visit("study-normal.json", port), xdg);
  // The visit was given two addresses, one for the form and one for the research log, and a post
  // for each is waiting.
  const std::string waiting = run({EVACVR_BINARY, "--outbox", "list"}, xdg);
  EXPECT_NE(waiting.find("2 posts of 1 visits"), std::string::npos) << waiting;

  std::string serveLog;
  {
    std::vector<std::string> again = serve;
    again.insert(again.end(), {"--listen", "127.0.0.1:" + std::to_string(port)});
    CollectorProcess c(again, db);
    ASSERT_TRUE(c.started()) << c.log();
    std::vector<std::string> send = visit("study-normal.json", port);
    // Removes items 1 to 3, the headless switch, the script option and its path. The program name
    // and both address options stay, and the outbox command goes in between.
    send.erase(send.begin() + 1, send.begin() + 4);  // the addresses only
    send.insert(send.begin() + 1, {"--outbox", "send"});
    run(send, xdg);
    // A second send finds nothing left: no post goes twice.
    run(send, xdg);
    // Forwarding goes on after the posts are answered, so stopping at once could cut it short. At
    // least three is enough to go on; the exact number is checked later, so an extra forward still
    // fails the test.
    ASSERT_TRUE(waitFor(
        [&] {
          std::lock_guard lock(mutex);
          return forwardedKeys.size() >= 3;
        },
        20))
        << c.log();
    EXPECT_EQ(c.stop(), 0);
    serveLog = c.log();
  }
  EXPECT_NE(run({EVACVR_BINARY, "--outbox", "list"}, xdg).find("0 posts of 0 visits"),
            std::string::npos);

  const Table visits = parseCsv(collectorOutput({"export", "--db", db}));
  ASSERT_EQ(visits.rows.size(), 3u) << serveLog;
  const std::map<std::string, std::string> endOf = {
      {"P1-EXIT", "exit"}, {"P2-TIMEOUT", "timeout"}, {"P3-LATER", "exit"}};
  std::set<std::string> visitIds;
  for (const auto& row : visits.rows) {
    const std::string& id = row.at("ID");
    // Asserted before the lookups below, which would throw on an unknown ID and hide which one it
    // was.
    ASSERT_TRUE(endOf.count(id)) << id;
    EXPECT_EQ(row.at("end"), endOf.at(id)) << id;
    EXPECT_EQ(row.at("completed_exit"), endOf.at(id) == "exit" ? "yes" : "no") << id;
    EXPECT_EQ(row.at("forward_state"), "sent") << id;
    EXPECT_EQ(row.at("app_version").empty(), false) << id;
    EXPECT_FALSE(row.at("started_at").empty()) << id;
    // Exit time must be present for a visit that got out and empty for the one that timed out, so
    // both directions are checked.
    EXPECT_EQ(row.at("time_to_exit_s").empty(), endOf.at(id) != "exit") << id;
    // Required only of visits that reached the exit; the timed-out one may have it or not.
    EXPECT_FALSE(row.at("pre_movement_s").empty() && endOf.at(id) == "exit") << id;
    visitIds.insert(row.at("visit"));
  }
  EXPECT_EQ(visitIds.size(), 3u) << "three visits, none twice";
  {
    std::lock_guard lock(mutex);
    // The forwarded key is the visit's own id. Equal sets show that no visit is missing, and the
    // count after it shows that none was sent twice.
    EXPECT_EQ(std::set<std::string>(forwardedKeys.begin(), forwardedKeys.end()), visitIds);
    EXPECT_EQ(forwardedKeys.size(), 3u) << "each visit forwarded once";
  }
  const std::map<std::string, std::string> profileOf = {
      {"P1-EXIT", "diabetic-moderate"}, {"P2-TIMEOUT", "macular-moderate"}, {"P3-LATER", "none"}};
  for (const auto& row : visits.rows)
    EXPECT_EQ(row.at("profile"), profileOf.at(row.at("ID")));

  const Table events = parseCsv(collectorOutput({"export", "--db", db, "--events"}));
  std::map<std::string, int> ends;
  for (const auto& e : events.rows)
    if (e.at("event") == "end") ++ends[e.at("visit")];
  // Three entries show that each visit has an end event; the loop then shows that it has just one.
  EXPECT_EQ(ends.size(), 3u);
  for (const auto& [id, n] : ends)
    EXPECT_EQ(n, 1) << id;

  const Table poses = parseCsv(collectorOutput({"export", "--db", db, "--trajectories"}));
  std::map<std::string, std::vector<double>> timesOf;
  for (const auto& p : poses.rows)
    if (p.at("scene") == "2") timesOf[p.at("visit")].push_back(std::stod(p.at("t")));
  EXPECT_EQ(timesOf.size(), 3u);
  for (const auto& [id, times] : timesOf) {
    // Also keeps the spacing check from passing on an empty or tiny list.
    ASSERT_GT(times.size(), 100u) << id;
    // Samples should be 0.1 s apart, and steps from 0.049 to 0.151 s are accepted. A lost sample,
    // a gap of 0.2 s, or a repeated one, a gap of 0, fails.
    for (std::size_t i = 1; i < times.size(); ++i)
      ASSERT_NEAR(times[i] - times[i - 1], 0.1, 0.051) << id << " sample " << i;
  }

  // The headless file holds the very log the collector stored.
  {
    std::string error;
    auto store = ResponseStore::openReadOnly(db, error);
    std::vector<StoredLog> logs;
    ASSERT_TRUE(store && store->readLogs(logs, error)) << error;
    ASSERT_EQ(logs.size(), 3u);
    // Compared as whole text, so a single byte of difference between the file and the stored body
    // leaves no match.
    const std::string file = dir.read("exit.jsonl");
    EXPECT_EQ(
        std::count_if(logs.begin(), logs.end(), [&](const StoredLog& l) { return l.body == file; }),
        1);
  }

  const std::string html = dir.file("report.html");
  collectorOutput({"report", "--db", db, "--scene", EVACVR_SOURCE_DIR "/scenes/evacuation.json",
                   "--out", html});
  const std::string page = dir.read("report.html");
  // The cell tags are part of the search, so an ID elsewhere on the page, in a label for instance,
  // does not count.
  for (const auto& [id, end] : endOf)
    EXPECT_EQ(count(page, "<td>" + id + "</td>"), 1u) << id;
  EXPECT_NE(page.find("3 visits;"), std::string::npos);
  EXPECT_EQ(count(page, "<td>sent</td>"), 3u);
  // The three visits have three different profiles, hence three plots.
  EXPECT_EQ(count(page, "class=\"overlay-plot\""), 3u) << "one overlay per condition";
  EXPECT_EQ(page.find("src="), std::string::npos) << "the page needs no other file";
}

}  // namespace
}  // namespace collect::test

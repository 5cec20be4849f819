// The connectivity probe's log lines for a reachable and an unreachable target.
#include "Scripts/Data/TestInternet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Node.h"
#include "tests/forms/Exchange.h"
#include "tests/net/LoopbackServer.h"

namespace {

using evacvr::TestInternet;
using evacvr::test::LoopbackServer;
using evacvr::test::World;
using testing::HasSubstr;
using testing::StartsWith;

// Points the connectivity probe at loopback pages and checks the two log lines it writes, one
// before the request and one for the outcome. The helper probe stores the target in the settings,
// adds a TestInternet component and runs frames until the HTTP client is idle; the component
// starts by itself in its first frame. The log is cleared at the start of each run, so the
// returned copy holds that run's entries alone.
class Probe : public testing::Test {
 protected:
  void SetUp() override {
    server.get("/page", [](const httplib::Request&, httplib::Response& res) {
      // 29 bytes, 24 UTF-16 units: eight Greek letters (2 bytes, 1 unit each) and one emoji
      // (4 bytes, 2 units).
      res.set_content("<html>Καλημέρα \xF0\x9F\x98\x80</html>", "text/html; charset=utf-8");
    });
    server.get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    server.start();
  }

  // Places the probe, lets it run once to the end; returns the log entries it wrote.
  std::vector<engine::LogEntry> probe(const std::string& url) {
    world.app.settings.set("probe-url", url);
    world.clearLog();
    world.node("Probe").addComponent<TestInternet>();
    EXPECT_TRUE(world.logEntries().empty());  // waits for its first frame
    // The request starts in this frame. Without it framesUntilIdle would find nothing in flight,
    // skip its loop and run just one frame, too early for the answer.
    world.frames(1);
    EXPECT_TRUE(evacvr::test::framesUntilIdle(world));
    return world.logEntries();
  }

  World world;
  LoopbackServer server;
};

TEST_F(Probe, ReachableTargetLogsTheLengthInTextUnits) {
  const auto log = probe(server.url("/page"));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].text, " Sending test request to Google...");
  EXPECT_EQ(log[0].level, engine::LogLevel::Info);
  // The sum is 6 for the opening tag, 8 letters, 1 space, 2 for the emoji and 7 for the closing
  // tag; counting whole characters would give 23.
  EXPECT_EQ(log[1].text, " Internet working! Response length: 24");
  EXPECT_EQ(log[1].level, engine::LogLevel::Info);
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].method, "GET");
}

TEST_F(Probe, UnreachableTargetLogsTheError) {
  const int refused = evacvr::test::refusedPort();
  struct Case {
    std::string url;
    std::string prefix;
    std::string detail;
  };
  const Case cases[] = {
      {evacvr::test::refusedUrl(refused),
       " Internet not working: ", "port " + std::to_string(refused)},
      {server.url("/missing"), " Internet not working: HTTP/1.1 404 Not Found", ""},
  };
  // Probes from earlier cases stay in the same world, so exactly two entries per case also shows
  // that a finished probe does not run again.
  for (const auto& c : cases) {
    const auto log = probe(c.url);
    ASSERT_EQ(log.size(), 2u) << c.url;
    EXPECT_EQ(log[0].text, " Sending test request to Google...");
    EXPECT_EQ(log[1].level, engine::LogLevel::Error);
    EXPECT_THAT(log[1].text, StartsWith(c.prefix));
    if (!c.detail.empty()) {
      EXPECT_THAT(log[1].text, HasSubstr(c.detail));
    }
  }
}

}  // namespace

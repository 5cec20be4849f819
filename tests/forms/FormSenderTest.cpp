// The form post of a visit's record against a loopback form service.
#include "Scripts/GoogleFormSender.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "Scripts/ParticipantRecord.h"
#include "engine/core/Node.h"
#include "engine/core/SceneManager.h"
#include "tests/forms/Exchange.h"
#include "tests/net/LoopbackServer.h"

namespace {

using evacvr::GoogleFormSender;
using evacvr::ParticipantRecord;
using evacvr::test::Gate;
using evacvr::test::LoopbackServer;
using evacvr::test::World;
using testing::HasSubstr;
using testing::StartsWith;

// The finish button's call: the record's fields in the form's order.
void send(GoogleFormSender& s, const ParticipantRecord& r) {
  // Arguments are matched by position, so this order has to stay in step with SendFormData; the
  // tests that compare the whole body show a swap.
  s.SendFormData(r.ID, r.Country, r.Language, r.VisionDisorder, r.Scenario_Selected,
                 r.total_time_app, r.times_evac_plan_opened, r.completed_exit, r.pathString,
                 r.Question1_1, r.Question1_2, r.Question1_3, r.Question1_4, r.Question1_5,
                 r.Question1_6, r.Question2, r.Question3, r.Question4);
}

// A Greek visit; Question4 never answered, Question1_3..6 left at their initial "No".
ParticipantRecord greekVisit() {
  ParticipantRecord r;
  // Letters outside ASCII and a space make the body test cover both percent-encoding and the plus
  // sign.
  r.ID = "Γιώργος Π";
  r.Country = "Other EU";
  r.Language = "Greek";
  r.VisionDisorder = "Yes";
  r.Scenario_Selected = "Macular Degeneration";
  r.total_time_app = "187";
  r.times_evac_plan_opened = "2";
  r.completed_exit = "yes";
  r.pathString = "1-2-999";
  r.Question1_1 = "Yes";
  r.Question1_2 = "Yes";
  r.Question2 = "Strongly Agree";
  r.Question3 = "Disagree";
  return r;
}

// Joins a world to a loopback form service with three routes: one that succeeds, one that answers
// 404 and one that holds its answer until the gate opens. Tests send through a GoogleFormSender,
// run frames until the client is idle, then compare what the server received with what the world
// logged.
class FormSender : public testing::Test {
 protected:
  void SetUp() override {
    server.post("/formResponse", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html>thanks</html>", "text/html");
    });
    server.post("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such form", "text/plain");
    });
    server.post("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Set before the wait, so a test can tell that the request has arrived while its answer is
      // still held back.
      slowEntered = true;
      // The time limit lets the handler thread end even if a test stops before opening the gate.
      gate.wait(std::chrono::seconds(5));
      res.set_content("late", "text/plain");
    });
    server.start();
    // Has to happen before a sender is made, because a sender takes its endpoint from the settings
    // at creation.
    useEndpoint("/formResponse");
  }
  // Frees a handler still held in /slow, so that joining it when the server is destroyed does not
  // have to sit out the five seconds.
  void TearDown() override { gate.open(); }

  void useEndpoint(const std::string& path) {
    world.app.settings.set("form-url", server.url(path));
  }
  GoogleFormSender& makeSender() {
    return world.node("FormSender").addComponent<GoogleFormSender>();
  }
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (const auto& e : world.logEntries())
      if (e.level == engine::LogLevel::Error) out.push_back(e.text);
    return out;
  }

  World world;
  Gate gate;
  // Atomic because a server thread writes it while the test's frame loop reads it.
  std::atomic<bool> slowEntered{false};
  LoopbackServer server;  // last: stops (and joins its handlers) before the gate goes
};

TEST_F(FormSender, PostsTheEighteenFieldsFormEncodedInOrder) {
  send(makeSender(), greekVisit());
  ASSERT_TRUE(evacvr::test::framesUntilIdle(world));

  const auto got = server.received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].method, "POST");
  EXPECT_EQ(got[0].path, "/formResponse");
  EXPECT_EQ(got[0].contentType, "application/x-www-form-urlencoded");
  // One comparison covers entry names, order and encoding. UTF-8 bytes become upper-case hex
  // pairs, so CF 8E is sent as %CF%8E; spaces become plus signs and hyphens stay as they are. The
  // unanswered last question keeps its name with nothing after the equals sign.
  EXPECT_EQ(got[0].body,
            "entry.598977343=%CE%93%CE%B9%CF%8E%CF%81%CE%B3%CE%BF%CF%82+%CE%A0"
            "&entry.2008028507=Other+EU"
            "&entry.1998724549=Greek"
            "&entry.1356317921=Yes"
            "&entry.1173285622=Macular+Degeneration"
            "&entry.1860170674=187"
            "&entry.865910385=2"
            "&entry.685945055=yes"
            "&entry.1518484810=1-2-999"
            "&entry.1874571162=Yes"
            "&entry.1190141348=Yes"
            "&entry.2062686786=No"
            "&entry.421117457=No"
            "&entry.731860767=No"
            "&entry.1788638856=No"
            "&entry.416205854=Strongly+Agree"
            "&entry.436765176=Disagree"
            "&entry.1420119669=");
  EXPECT_EQ(world.logTexts().back(), "Form submitted successfully!");
}

TEST_F(FormSender, AFreshRecordSendsEmptyTextsForFieldsWithoutValue) {
  send(makeSender(), ParticipantRecord{});
  ASSERT_TRUE(evacvr::test::framesUntilIdle(world));
  const auto got = server.received();
  ASSERT_EQ(got.size(), 1u);
  // Empty fields are sent, not dropped, so the body still has eighteen entries; the six Question1
  // parts carry their initial "No".
  EXPECT_EQ(got[0].body,
            "entry.598977343=&entry.2008028507=&entry.1998724549=&entry.1356317921="
            "&entry.1173285622=&entry.1860170674=&entry.865910385=&entry.685945055="
            "&entry.1518484810=&entry.1874571162=No&entry.1190141348=No&entry.2062686786=No"
            "&entry.421117457=No&entry.731860767=No&entry.1788638856=No&entry.416205854="
            "&entry.436765176=&entry.1420119669=");
}

TEST_F(FormSender, LogsTheTwentyLineBlockBeforeTheRequestGoesOut) {
  auto& sender = makeSender();
  // Drops whatever creating the sender logged, so the comparison below can demand the block and
  // nothing else.
  world.clearLog();
  send(sender, greekVisit());

  // Logged inside the call; the request only starts at the next frame's poll.
  const std::vector<std::string> block = {
      " --- DATA TO BE SENT ---",
      "ID: Γιώργος Π",
      "Country: Other EU",
      "Language: Greek",
      "Vision Disorder: Yes",
      "Scenario Selected: Macular Degeneration",
      "Total Time: 187",
      "Time Evac Plan Opened: 2",
      "Completed Exit: yes",
      "Path: 1-2-999",
      "Question 1: Yes",
      "Question 1: Yes",
      "Question 1: No",
      "Question 1: No",
      "Question 1: No",
      "Question 1: No",
      "Question 2: Strongly Agree",
      "Question 3: Disagree",
      "Question 4: ",
      "--------------------------",
  };
  EXPECT_EQ(world.logTexts(), block);
  for (const auto& e : world.logEntries())
    EXPECT_EQ(e.level, engine::LogLevel::Info) << e.text;
  // Together with the in-flight count of 1 this shows a request that is queued but has not reached
  // the server, since no frame has run since the call.
  EXPECT_TRUE(server.received().empty());
  EXPECT_EQ(world.app.get<engine::HttpClient>().inFlight(), 1u);

  ASSERT_TRUE(evacvr::test::framesUntilIdle(world));
  auto after = world.logTexts();
  ASSERT_EQ(after.size(), block.size() + 1);
  EXPECT_EQ(after.back(), "Form submitted successfully!");
}

TEST_F(FormSender, LogsTheOutcomeOfEachKindOfAnswer) {
  const int refused = evacvr::test::refusedPort();
  struct Case {
    std::string url;
    engine::LogLevel level;
    std::string message;  // whole text, or the prefix when `detail` is set
    std::string detail;
  };
  const Case cases[] = {
      {server.url("/formResponse"), engine::LogLevel::Info, "Form submitted successfully!", ""},
      {server.url("/missing"), engine::LogLevel::Error,
       "Error sending form: HTTP/1.1 404 Not Found", ""},
      {evacvr::test::refusedUrl(refused), engine::LogLevel::Error,
       "Error sending form: ", "port " + std::to_string(refused)},
  };
  for (const auto& c : cases) {
    world.app.settings.set("form-url", c.url);
    auto& sender = makeSender();  // reads the endpoint when created
    send(sender, greekVisit());
    // Removes the data block that the call has just logged. The outcome cannot be lost here
    // because the request does not start before the next frame, so exactly one entry is left to
    // check.
    world.clearLog();
    ASSERT_TRUE(evacvr::test::framesUntilIdle(world)) << c.url;
    const auto& log = world.logEntries();
    ASSERT_EQ(log.size(), 1u) << c.url;
    EXPECT_EQ(log[0].level, c.level) << c.url;
    // For the refused connection only the prefix and the port number are fixed; the rest of the
    // transport's wording is left open.
    if (c.detail.empty()) {
      EXPECT_EQ(log[0].text, c.message);
    } else {
      EXPECT_THAT(log[0].text, StartsWith(c.message));
      EXPECT_THAT(log[0].text, HasSubstr(c.detail));
    }
  }
  // The failures are not sent again.
  EXPECT_EQ(server.received().size(), 2u);
}

TEST_F(FormSender, EachCallIsItsOwnSubmission) {
  auto& sender = makeSender();
  auto visit = greekVisit();
  send(sender, visit);
  // Changes the record while the first submission is still queued. Finding both IDs below shows
  // that the first one took its values at the call.
  visit.ID = "second";
  send(sender, visit);
  ASSERT_TRUE(evacvr::test::framesUntilIdle(world));
  const auto got = server.received();
  ASSERT_EQ(got.size(), 2u);
  // The ID is the first pair of each decoded body, which is enough to tell the submissions apart.
  std::vector<std::string> ids;
  for (const auto& g : got)
    ids.push_back(engine::FormBody::decode(g.body)->pairs().front().second);
  // Both requests are in flight together, so their order of arrival is not fixed.
  EXPECT_THAT(ids, testing::UnorderedElementsAre("Γιώργος Π", "second"));
  EXPECT_TRUE(errors().empty());
}

TEST_F(FormSender, SceneUnloadedDuringTheWaitLogsNothing) {
  // Comes before the scene builders, because the builder of scene 0 creates the sender that reads
  // this setting.
  useEndpoint("/slow");
  world.useSceneBuilders(
      {[](engine::Scene& s) { s.createNode("FormSender").addComponent<GoogleFormSender>(); },
       [](engine::Scene&) {}});
  auto* sender = world.scene().findComponent<GoogleFormSender>();
  ASSERT_NE(sender, nullptr);
  send(*sender, greekVisit());

  // The request only goes out while frames run, so the loop steps the world instead of just
  // sleeping, and gives up at the guard.
  const auto end = std::chrono::steady_clock::now() + evacvr::test::kGuard;
  while (!slowEntered && std::chrono::steady_clock::now() < end)
    world.frames(1);
  ASSERT_TRUE(slowEntered);
  // The handler is still held at the gate, so the sender and its waiting sequence go away while
  // the request is in flight.
  world.app.scenes().loadNow(1);
  // Cleared after the unload and before the answer is released, so a line found later could only
  // come from the outcome or the frames after it.
  world.clearLog();
  gate.open();
  ASSERT_TRUE(evacvr::test::framesUntilIdle(world));
  // Extra frames after the answer give a late log line the chance to show up.
  world.frames(3);

  EXPECT_EQ(server.received().size(), 1u);  // sent, answered, not cancelled
  EXPECT_TRUE(world.logTexts().empty()) << testing::PrintToString(world.logTexts());
}

}  // namespace

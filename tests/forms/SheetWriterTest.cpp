// The web-app writer: its single live instance and its one-field JSON post.
#include "Scripts/GoogleSheetWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/AppSetup.h"
#include "engine/core/Node.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "tests/forms/Exchange.h"
#include "tests/net/LoopbackServer.h"

namespace {

using evacvr::GoogleSheetWriter;
using evacvr::test::LoopbackServer;
using evacvr::test::World;
using testing::HasSubstr;
using testing::StartsWith;

TEST(SheetWriterInstance, FirstLiveWriterWinsAndTheNextSceneTakesOver) {
  World world;
  // The builders below store the writers they create here, so Instance can be compared by address.
  // Their order in the list gives the scene numbers 0, 1 and 2.
  GoogleSheetWriter* inScene0[2] = {};
  GoogleSheetWriter* inScene1 = nullptr;
  world.useSceneBuilders(
      {[&](engine::Scene& s) {
         inScene0[0] = &s.createNode("A").addComponent<GoogleSheetWriter>();
         inScene0[1] = &s.createNode("B").addComponent<GoogleSheetWriter>();
       },
       [&](engine::Scene& s) { inScene1 = &s.createNode("C").addComponent<GoogleSheetWriter>(); },
       [](engine::Scene&) {}});
  // No frame has run yet, so both writers of scene 0 still exist and the one added first must
  // already be the answer.
  EXPECT_EQ(GoogleSheetWriter::Instance(world.app), inScene0[0]);
  world.frames(1);  // the duplicate's node goes at the end of the frame
  EXPECT_EQ(world.scene().find("B"), nullptr);
  ASSERT_NE(world.scene().find("A"), nullptr);
  EXPECT_EQ(GoogleSheetWriter::Instance(world.app), inScene0[0]);

  world.app.scenes().loadNow(1);
  EXPECT_EQ(GoogleSheetWriter::Instance(world.app), inScene1);
  // C keeps its node: the writer of the scene just left does not make it a duplicate.
  EXPECT_NE(world.scene().find("C"), nullptr);

  world.app.scenes().loadNow(2);  // a scene without a writer: the unloaded one does not count
  EXPECT_EQ(GoogleSheetWriter::Instance(world.app), nullptr);
}

TEST(SheetWriterInstance, ADestroyedWriterIsNoLongerLive) {
  World world;
  auto& first = world.node("A").addComponent<GoogleSheetWriter>();
  ASSERT_EQ(GoogleSheetWriter::Instance(world.app), &first);
  first.node().destroy();
  world.frames(1);
  EXPECT_EQ(GoogleSheetWriter::Instance(world.app), nullptr);
  // A later writer can take the place left by the destroyed one, within the same scene.
  auto& next = world.node("B").addComponent<GoogleSheetWriter>();
  EXPECT_EQ(GoogleSheetWriter::Instance(world.app), &next);
}

TEST(PlayerData, JsonHasNameThenScoreWithoutWhiteSpace) {
  struct Case {
    GoogleSheetWriter::PlayerData data;
    std::string json;
  };
  // INT_MIN is written as -2147483647 - 1 because 2147483648 does not fit an int before the minus
  // applies. Quotes and backslashes are escaped while Σ stays as plain UTF-8. The byte 0xFF can
  // never occur in UTF-8, so it comes out as the replacement character U+FFFD, the bytes EF BF BD.
  const Case cases[] = {
      {{"Two Words", 7}, R"({"name":"Two Words","score":7})"},
      {{"Σ \"q\" \\", -2147483647 - 1}, R"({"name":"Σ \"q\" \\","score":-2147483648})"},
      {{"", 0}, R"({"name":"","score":0})"},
      // A broken byte must not end the post with an exception.
      {{"a\xff", 1}, "{\"name\":\"a\xEF\xBF\xBD\",\"score\":1}"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.data.toJson(), c.json);
}

// Gives each test a fresh world and a loopback server with one path that answers normally and one
// that answers 404. The server records what it receives, so tests can check both the request sent
// and the line logged for its answer.
class SheetWriter : public testing::Test {
 protected:
  void SetUp() override {
    server.post("/exec", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("row 12 written", "text/plain");
    });
    server.post("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("gone", "text/plain");
    });
    server.start();
    // Set before a test adds its writer, because the writer takes its url from this setting.
    world.app.settings.set("webapp-url", server.url("/exec"));
  }

  World world;
  LoopbackServer server;
};

TEST_F(SheetWriter, PostsThePayloadFieldAndLogsTheAnswer) {
  auto& writer = world.node("Writer").addComponent<GoogleSheetWriter>();
  EXPECT_EQ(writer.url, server.url("/exec"));
  writer.SendData("Two Words", 7);
  // Sending only starts the request. The frames run here carry it to its end, plus one more in
  // which the writer can log the outcome.
  ASSERT_TRUE(evacvr::test::framesUntilIdle(world));

  const auto got = server.received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].path, "/exec");
  EXPECT_EQ(got[0].contentType, "application/x-www-form-urlencoded");
  // Form encoding of payload={"name":"Two Words","score":7}: the space becomes +, and braces,
  // quotes, colons and the comma become %7B, %7D, %22, %3A and %2C.
  EXPECT_EQ(got[0].body, "payload=%7B%22name%22%3A%22Two+Words%22%2C%22score%22%3A7%7D");
  ASSERT_FALSE(world.logEntries().empty());
  EXPECT_EQ(world.logEntries().back().level, engine::LogLevel::Info);
  EXPECT_EQ(world.logEntries().back().text, "Success: row 12 written");
}

TEST_F(SheetWriter, FailuresLogTheErrorAndAreNotRetried) {
  const int refused = evacvr::test::refusedPort();
  struct Case {
    std::string url;
    std::string prefix;
    std::string detail;
  };
  // The first case gets an answer with an error status, the second gets no connection at all. The
  // wording of a refused connection is left open apart from its prefix and the port number, so
  // only that case has a detail to look for.
  const Case cases[] = {
      {server.url("/missing"), "Error: HTTP/1.1 404 Not Found", ""},
      {evacvr::test::refusedUrl(refused), "Error: ", "port " + std::to_string(refused)},
  };
  auto& writer = world.node("Writer").addComponent<GoogleSheetWriter>();
  for (const auto& c : cases) {
    writer.url = c.url;  // as a scene would set it
    // Emptied for each case, so the single entry expected below belongs to this post.
    world.clearLog();
    writer.SendData("Two Words", 7);
    ASSERT_TRUE(evacvr::test::framesUntilIdle(world)) << c.url;
    // Extra frames after the exchange is over, so that a retry or a second log line would have
    // time to appear.
    world.frames(5);
    const auto& log = world.logEntries();
    ASSERT_EQ(log.size(), 1u) << c.url;
    EXPECT_EQ(log[0].level, engine::LogLevel::Error);
    EXPECT_THAT(log[0].text, StartsWith(c.prefix));
    if (!c.detail.empty()) {
      EXPECT_THAT(log[0].text, HasSubstr(c.detail));
    }
  }
  // The refused post went to another port and never reaches this server, so only the 404 request
  // is counted.
  EXPECT_EQ(server.received().size(), 1u);  // the 404 once; nothing again
}

// The small control in tests/fixtures/forms: a button whose action passes a name and a score.
TEST_F(SheetWriter, ASceneButtonSendsTheNameAndScoreItsActionNames) {
  evacvr::AppPaths paths = evacvr::defaultPaths();
  paths.scenesDir = EVACVR_TEST_FIXTURES "/forms";
  std::string error;
  ASSERT_TRUE(evacvr::setUpApp(world.app, paths, error)) << error;
  // Comes after setUpApp and before the load, so the writer created with the scene posts to the
  // test server.
  world.app.settings.set("webapp-url", server.url("/exec"));
  ASSERT_TRUE(world.app.scenes().loadNow(0, &error)) << error;
  world.scene().find("Send Score")->getComponent<engine::Button>()->click();
  ASSERT_TRUE(evacvr::test::framesUntilIdle(world));

  const auto got = server.received();
  ASSERT_EQ(got.size(), 1u);
  // The same body as a direct SendData("Two Words", 7), which shows that both arguments in the
  // scene's action arrive with their order and kinds intact.
  EXPECT_EQ(got[0].body, "payload=%7B%22name%22%3A%22Two+Words%22%2C%22score%22%3A7%7D");
  EXPECT_TRUE(world.logged("Success: row 12 written"));
}

TEST(SheetWriterScene, AnArgumentOfTheWrongKindFailsTheLoadInOneLine) {
  World world;
  evacvr::AppPaths paths = evacvr::defaultPaths();
  paths.scenesDir = EVACVR_TEST_FIXTURES "/forms/bad";
  std::string error;
  // Set-up succeeds even with the faulty scene in the directory; the error comes from checkScenes
  // below.
  ASSERT_TRUE(evacvr::setUpApp(world.app, paths, error)) << error;
  int count = 0;
  // The message narrows down step by step from scene number and file to node, component, field and
  // argument. Argument 2 is the score, which must be a whole number.
  EXPECT_EQ(evacvr::checkScenes(world.app, count),
            "scene 0: " + paths.scenesDir +
                "/sheet-control.json: node \"Send Score\": component Button: field \"onClick\": "
                "argument 2 of \"SendData\": expected whole number, not a text in quotes");
}

}  // namespace

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/ParticipantScript.h"
#include "app/ScriptRunner.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Net.h"
#include "tests/net/LoopbackServer.h"
#include "tests/support/World.h"

namespace {

// A script plays frames much faster than real time; an answer that takes real time must still
// arrive within a frame of game time, or a run's outcome would depend on the machine's speed.
TEST(ScriptPacing, AnAnswerInFlightArrivesBeforeTheNextFrame) {
  evacvr::test::LoopbackServer server;
  server.get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    res.set_content("late", "text/plain");
  });
  server.start();

  evacvr::test::World world;
  engine::installNet(world.app);
  auto request = world.app.get<engine::HttpClient>().get(server.url("/slow"));
  evacvr::ParticipantScript script;
  std::string error;
  ASSERT_TRUE(evacvr::parseScript(R"({"steps": [{"frames": 1}]})", script, error)) << error;
  const auto framesBefore = world.app.time.frame;

  const evacvr::RunResult result = evacvr::ScriptRunner(world.app, world.dt, 60).run(script);
  EXPECT_EQ(result.exitCode, 0) << result.message;
  EXPECT_EQ(world.app.time.frame, framesBefore + 1);
  EXPECT_TRUE(request->succeeded()) << request->error();
  EXPECT_EQ(request->body(), "late");
}

}  // namespace

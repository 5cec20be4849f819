// Path recording: the list of this scene and the record's path text that outlives it.
#include <gtest/gtest.h>

#include "Scripts/GameManager.h"
#include "Scripts/Record.h"
#include "engine/core/SceneManager.h"
#include "tests/support/World.h"

using evacvr::GameManager;
using evacvr::test::World;

namespace {

// Adds arrow numbers through the scene's manager and compares two results: the list, which starts
// empty with each new manager, and the dash-joined text in the application's record, which keeps
// growing across scene loads. The log lines written on the way are checked too.
TEST(PathRecording, JoinsNumbersWithDashesAndKeepsRepeats) {
  World w;
  auto& gm = w.node("GameManager").addComponent<GameManager>();
  gm.AddArrow(1);
  EXPECT_EQ(evacvr::record(w.app).pathString, "1") << "no leading dash";
  for (int n : {2, 2, 12, 999})
    gm.AddArrow(n);
  EXPECT_EQ(evacvr::record(w.app).pathString, "1-2-2-12-999");
  EXPECT_EQ(gm.arrow_order, (std::vector<int>{1, 2, 2, 12, 999}));
  EXPECT_EQ(w.logTexts()[0], "Added: 1");
  EXPECT_EQ(w.logTexts()[1], "Updated Path: 1");
  EXPECT_EQ(w.logTexts().back(), "Updated Path: 1-2-2-12-999");
}

TEST(PathRecording, AbsentPathTextStartsFresh) {
  World w;
  evacvr::record(w.app).pathString = std::nullopt;
  w.node("GameManager").addComponent<GameManager>().AddArrow(7);
  EXPECT_EQ(evacvr::record(w.app).pathString, "7");
}

TEST(PathRecording, ASecondScenarioContinuesTheTextWithAnEmptyList) {
  World w;
  GameManager* gm = nullptr;
  auto build = [&](engine::Scene& s) {
    // The builder runs again for the second scene and points gm at the new manager; the earlier
    // one must not be used after the load.
    gm = &s.createNode("GameManager").addComponent<GameManager>();
  };
  w.useSceneBuilders({build, build});
  for (int n : {1, 2, 999})
    gm->AddArrow(n);
  // The request only takes effect while the next frame runs, hence the frame before gm is read.
  w.app.scenes().requestLoad(1);
  w.frames(1);
  EXPECT_TRUE(gm->arrow_order.empty());
  gm->AddArrow(1);
  gm->AddArrow(2);
  EXPECT_EQ(evacvr::record(w.app).pathString, "1-2-999-1-2");
}

TEST(PathRecording, PrintAllListsPositionsFromOne) {
  World w;
  auto& gm = w.node("GameManager").addComponent<GameManager>();
  gm.PrintAll();
  EXPECT_EQ(w.logTexts(), std::vector<std::string>{"Full arrow order:"});
  for (int n : {5, 8, 12})
    gm.AddArrow(n);
  // AddArrow writes log lines of its own, which would break the comparison with the whole log.
  w.clearLog();
  gm.PrintAll();
  EXPECT_EQ(w.logTexts(), (std::vector<std::string>{"Full arrow order:", "1: 5", "2: 8", "3: 12"}));
}

}  // namespace

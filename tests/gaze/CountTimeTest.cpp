// The evacuation-plan gaze timer: the running total in the record and its log line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/CountTime.h"
#include "Scripts/Record.h"
#include "engine/core/SceneManager.h"
#include "tests/support/World.h"

using evacvr::CountTime;
using evacvr::test::World;

namespace {

// Steps a world in quarter-second frames and checks how gaze time adds up in the record's
// lookat_plan and in the log. Enter and exit events switch the counting; each gazed frame adds its
// time and logs the total cut to whole seconds. The total outlives the component, so it goes on
// through later looks and scene changes.
const std::string kLine = "Time gazing the Evacuation plan: ";

std::vector<std::string> lines(std::initializer_list<int> seconds) {
  std::vector<std::string> out;
  for (int s : seconds)
    out.push_back(kLine + std::to_string(s));
  return out;
}

CountTime* plan(World& w) {
  return w.scene().findComponent<CountTime>();
}

TEST(CountTime, LogsEveryGazedFrameAndCarriesTheTotalAcrossLooksAndScenes) {
  World w{0.25f};
  auto build = [](engine::Scene& s) { s.createNode("Plan").addComponent<CountTime>(); };
  w.useSceneBuilders({build, build});
  w.frames(1);

  plan(w)->OnGazeEnter();
  w.frames(6);
  EXPECT_EQ(w.logTexts(), lines({0, 0, 0, 1, 1, 1})) << "every frame, whole seconds, 0 below 1 s";
  plan(w)->OnGazeExit();
  w.frames(3);
  plan(w)->OnGazeEnter();
  w.frames(6);
  plan(w)->OnGazeExit();
  // Twelve gazed frames of 0.25 s make 3.0 s; the three frames between the looks add neither time
  // nor lines.
  EXPECT_EQ(w.logTexts().back(), kLine + "3") << "the second look goes on from the first";
  EXPECT_EQ(w.logTexts().size(), 12u);

  w.app.scenes().requestLoad(1);
  w.frames(1);
  w.clearLog();
  // Looked up again because the scene change replaced the component.
  plan(w)->OnGazeEnter();
  w.frames(2);
  EXPECT_EQ(w.logTexts(), lines({3, 3}));
  EXPECT_EQ(evacvr::record(w.app).lookat_plan, 3.5f);
}

TEST(CountTime, TwoPlansGazedTogetherBothAddAndAClickDoesNothing) {
  World w{0.25f};
  auto& a = w.node("PlanA").addComponent<CountTime>();
  auto& b = w.node("PlanB").addComponent<CountTime>();
  w.frames(1);
  a.OnGazeClick();
  w.frames(2);
  EXPECT_EQ(evacvr::record(w.app).lookat_plan, 0.0f);
  EXPECT_TRUE(w.logTexts().empty());
  a.OnGazeEnter();
  b.OnGazeEnter();
  w.frames(2);
  a.OnGazeClick();
  // Two plans over two frames add 0.25 s four times, so the totals pass 0.25, 0.5, 0.75 and 1.0.
  EXPECT_EQ(evacvr::record(w.app).lookat_plan, 1.0f);
  EXPECT_EQ(w.logTexts(), lines({0, 0, 0, 1}));
}

}  // namespace

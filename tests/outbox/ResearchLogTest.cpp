// The figures a study reports per visit, from the samples and events of its research log.
#include <gtest/gtest.h>

#include "Scripts/ResearchLog.h"

namespace evacvr {
namespace {

constexpr int kEvac = kEvacuationScene;

// Each point is {time, x, z}; the height is fixed at 1.6. Points must be given in time order to
// form a path.
std::vector<LogPose> walk(std::initializer_list<std::array<double, 3>> points, int scene = kEvac) {
  std::vector<LogPose> poses;
  for (const auto& p : points)
    poses.push_back({p[0], scene, static_cast<float>(p[1]), 1.6f, static_cast<float>(p[2])});
  return poses;
}

TEST(ResearchLogFigures, FromAlarmGlideExitAndGaze) {
  struct Case {
    const char* name;
    std::vector<LogEvent> events;
    std::string end;
    // An empty optional means the figure can't be given for the visit, which differs from a time
    // of zero.
    std::optional<double> preMovement, timeToExit;
    double planGaze;
  };
  // In the first case the alarm at 10 turns the glide at 14.5 into 4.5 and the exit at 40 into 30.
  // In the gaze case 2 to 4.5 gives 2.5, the end at 6 closes nothing, and the gaze opened at 8
  // runs to the last sample at 10, adding 2.
  const std::vector<Case> cases = {
      {"exit after the alarm: both times count from the alarm",
       {{1, kEvac, "scene_start", ""},
        {3, kEvac, "glide", "Arrow1"},  // before the alarm: not the first movement
        {10, kEvac, "alarm", ""},
        {14.5, kEvac, "glide", "Arrow2"},
        {40, kEvac, "end", "exit"}},
       "exit",
       4.5,
       30,
       0},
      {"time-out: no time to exit",
       {{10, kEvac, "alarm", ""}, {20, kEvac, "glide", "A"}, {90, kEvac, "end", "timeout"}},
       "timeout",
       10,
       std::nullopt,
       0},
      {"no alarm: the exit counts from the scene's start, no pre-movement",
       {{5, kEvac, "scene_start", ""}, {8, kEvac, "glide", "A"}, {25, kEvac, "end", "exit"}},
       "exit",
       std::nullopt,
       20,
       0},
      {"plan gazes add up; a repeated start does not restart; one open at the end runs to the "
       "last sample",
       {{2, kEvac, "plan_gaze", "start"},
        {3, kEvac, "plan_gaze", "start"},
        {4.5, kEvac, "plan_gaze", "end"},
        {6, kEvac, "plan_gaze", "end"},
        {8, kEvac, "plan_gaze", "start"}},
       "",
       std::nullopt,
       std::nullopt,
       2.5 + 2},
  };
  for (const Case& c : cases) {
    // The samples stand still and stop at 10. They matter here just as the end of an open gaze;
    // the other times come from the events, even those later than 10.
    const VisitFigures f = visitFigures(walk({{0, 0, 0}, {10, 0, 0}}), c.events);
    EXPECT_EQ(f.end, c.end) << c.name;
    EXPECT_EQ(f.preMovement, c.preMovement) << c.name;  // differences of exact binary times
    EXPECT_EQ(f.timeToExit, c.timeToExit) << c.name;
    EXPECT_DOUBLE_EQ(f.planGaze, c.planGaze) << c.name;
  }
}

TEST(ResearchLogFigures, DistanceIsWalkedOnTheFloorOfTheEvacuationSceneOnly) {
  std::vector<LogPose> poses = walk({{0, 0, 0}, {0.1, 0.3, 0.4}}, 1);  // the tutorial: left out
  for (const LogPose& p : walk({{1, 0, 0}, {1.1, 0.3, 0.4}, {1.2, 0.3, 0.4}, {1.3, 0.3, 1.0}}))
    poses.push_back(p);
  // Index 3 is the evacuation pose at 1.1, as the two tutorial poses come first.
  poses[3].y = 0.5;                            // looking down does not walk
  poses.push_back({1.4, kEvac, 3, 1.6f, 40});  // the time-out's teleport: not walked
  poses.push_back({1.5, kEvac, 3, 1.6f, 41});
  poses.push_back({2, 3, 100, 1.6f, 100});  // the reflection scene after it
  // The step of (0.3, 0.4) gives 0.5, the z move from 0.4 to 1.0 gives 0.6, and the step from 40
  // to 41 after the teleport gives 1. The jump of about 39 between them adds nothing.
  EXPECT_NEAR(visitFigures(poses, {}).distance, 0.5 + 0.6 + 1, 1e-6);
}

}  // namespace
}  // namespace evacvr

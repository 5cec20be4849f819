// Dwell counting and the rig glide, on gaze-teleport targets and info points.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "Scripts/GameManager.h"
#include "Scripts/GazeTeleport.h"
#include "Scripts/InfoPoints.h"
#include "engine/core/Node.h"
#include "engine/math/Rotation.h"
#include "tests/support/World.h"

using engine::Node;
using evacvr::GazeTeleport;
using evacvr::InfoPoints;

namespace {

constexpr float kDt = 0.25f;  // sums of quarters are exact in float

// A rig to be moved and a spot to move it to, in a world whose frames each last kDt. The spot
// differs from the origin on all three axes, so a test can tell whether height was carried over.
// The GameManager is there before any target is added, so that a GazeTeleport can find it.
struct DwellGlideTest : ::testing::Test {
  evacvr::test::World world{kDt};
  Node& rig = world.node("Rig");
  Node& spot = world.node("Spot");

  DwellGlideTest() {
    world.node("GameManager").addComponent<evacvr::GameManager>();
    spot.setLocalPosition({4, 2, 8});
  }
  template <class Kind>
  Kind& target(float gazeTime, float moveDuration) {
    // Each call adds one more component to the same spot, and earlier ones stay. A test that calls
    // this twice has two targets that share the rig unless it changes parent_tr.
    auto& t = spot.addComponent<Kind>();
    t.gazeTime = gazeTime;
    t.moveDuration = moveDuration;
    t.parent_tr = &rig;
    world.frames(1);  // first activation
    return t;
  }
  // Frames until the target starts moving; -1 if it does not within `limit`.
  int framesUntilMoving(const evacvr::DwellTarget& t, int limit) {
    // Counts from 1, so the result is the number of frames run since the call: a 2 s dwell at 0.25
    // s a frame gives 8.
    for (int i = 1; i <= limit; ++i) {
      world.frames(1);
      if (t.isMoving) return i;
    }
    return -1;
  }
};

TEST_F(DwellGlideTest, ActivatesInTheFirstFrameThatReachesTheDwellTime) {
  struct Case {
    float gazeTime;
    int frame;
    float dt = kDt;
  };
  // 2 s is reached exactly in frame 8; 0.3 s first in frame 2; 0 s at the first tick. Frame
  // times whose float sums fall a hair short of 2 s still reach it in the 120th, 100th, 180th.
  for (Case c : {Case{2.0f, 8}, Case{0.3f, 2}, Case{0.0f, 1}, Case{2.0f, 120, 1.0f / 60},
                 Case{2.0f, 100, 0.02f}, Case{2.0f, 180, 1.0f / 90}}) {
    SCOPED_TRACE(testing::Message() << c.gazeTime << " s at dt " << c.dt);
    // A world of its own for each case, because the frame time is fixed when the world is made.
    evacvr::test::World w{c.dt};
    Node& r = w.node("Rig");
    auto& t = w.node("Spot").addComponent<InfoPoints>();
    t.gazeTime = c.gazeTime;
    // Long enough that the glide cannot end before isMoving is read.
    t.moveDuration = 100;
    t.parent_tr = &r;
    w.frames(1);
    t.OnGazeEnter();
    // Stops one frame short of the expected one. For frame 1 the loop runs nothing, so the check
    // after it shows that entering the gaze does not activate by itself, even with a dwell of 0 s.
    for (int i = 1; i < c.frame; ++i)
      w.frames(1);
    EXPECT_FALSE(t.isMoving) << "not before frame " << c.frame;
    w.frames(1);
    EXPECT_TRUE(t.isMoving);
    EXPECT_EQ(t.timer, 0.0f);
    EXPECT_TRUE(t.gazing) << "the gaze stays after an activation";
  }
}

TEST_F(DwellGlideTest, LeavingBeforeTheDwellStartsTheCountAgain) {
  auto& t = target<GazeTeleport>(2, 100);
  t.OnGazeEnter();
  // 7 frames of 0.25 s make 1.75 s, one frame short of the 2 s dwell.
  world.frames(7);
  EXPECT_EQ(t.timer, 1.75f);
  t.OnGazeExit();
  EXPECT_FALSE(t.gazing);
  EXPECT_EQ(t.timer, 0.0f);
  world.frames(3);
  EXPECT_EQ(t.timer, 0.0f) << "no count without the gaze";
  t.OnGazeEnter();
  // The full 8 frames again. A count kept from before would have ended after one.
  EXPECT_EQ(framesUntilMoving(t, 20), 8);
}

TEST_F(DwellGlideTest, ClickGlidesWhateverTheStateAndChangesNoState) {
  auto& t = target<GazeTeleport>(2, 100);
  t.OnGazeClick();
  EXPECT_TRUE(t.isMoving) << "without any gaze, at once";

  auto& p = target<InfoPoints>(2, 100);
  // The first target is still gliding the shared rig, so this one gets its own.
  p.parent_tr = &world.node("OtherRig");
  p.OnGazeEnter();
  world.frames(3);
  p.OnGazeClick();
  EXPECT_TRUE(p.isMoving);
  EXPECT_TRUE(p.gazing);
  // Three frames of 0.25 s: the click neither clears the dwell count nor adds to it.
  EXPECT_EQ(p.timer, 0.75f);
}

TEST_F(DwellGlideTest, GlideStartsInPlaceAndLandsExactlyWhenTheFrameTimesReachTheDuration) {
  rig.setLocalPosition({0, 1, 0});
  const glm::quat facing = engine::math::fromYawPitch(30, 10);
  rig.setLocalRotation(facing);
  const glm::quat before = rig.rotation();
  auto& t = target<GazeTeleport>(0.25f, 1.5f);
  const glm::vec3 start = rig.position(), end = spot.position();

  t.OnGazeEnter();
  world.frames(1);  // dwell reached: the glide's first step
  ASSERT_TRUE(t.isMoving);
  EXPECT_EQ(rig.position(), start) << "t = 0 in the starting frame";
  // Looking away does not stop a glide that has begun.
  t.OnGazeExit();
  for (int step = 1; step <= 5; ++step) {
    world.frames(1);
    // Movement is linear in time. Step 3 is 0.75 s of 1.5 s, half way: from (0, 1, 0) towards (4,
    // 2, 8) that is (2, 1.5, 4).
    const glm::vec3 expected = start + (end - start) * (step * kDt / 1.5f);
    EXPECT_NEAR(glm::distance(rig.position(), expected), 0.0f, 1e-5f) << "step " << step;
    EXPECT_NE(rig.position(), end) << "short of the end at step " << step;
    EXPECT_TRUE(t.isMoving);
  }
  world.frames(1);  // the summed frame times now reach 1.5 s
  EXPECT_EQ(rig.position(), end) << "height included";
  EXPECT_FALSE(t.isMoving);
  EXPECT_EQ(rig.rotation(), before);
}

TEST_F(DwellGlideTest, ZeroOrNegativeDurationJumpsAtOnce) {
  for (float duration : {0.0f, -1.0f}) {
    // Put back for each duration, or the second pass would start at the spot and prove nothing.
    rig.setLocalPosition({0, 0, 0});
    auto& t = target<GazeTeleport>(2, duration);
    t.OnGazeClick();
    // No frame runs between the click and this check, so the jump happens inside the call.
    EXPECT_EQ(rig.position(), spot.position());
    EXPECT_FALSE(t.isMoving);
  }
}

TEST_F(DwellGlideTest, InfoPointGlideKeepsTheRigsHeight) {
  rig.setLocalPosition({0, 1.7f, 0});
  auto& p = target<InfoPoints>(2, 1);
  p.OnGazeClick();
  while (p.isMoving) {
    // The spot is at height 2, so a glide that took its y would show here before it landed.
    EXPECT_EQ(rig.position().y, 1.7f);
    world.frames(1);
  }
  EXPECT_EQ(rig.position(), glm::vec3(4, 1.7f, 8));
}

TEST_F(DwellGlideTest, NoCountWhileGlidingThenANewActivationOneDwellAfterArrival) {
  auto& t = target<GazeTeleport>(2, 1.5f);
  t.OnGazeEnter();
  ASSERT_EQ(framesUntilMoving(t, 20), 8);
  int glideFrames = 0;
  // The gaze is never left. The timer must stay at 0 through every glide frame, the landing one
  // included, so that the next dwell starts from nothing.
  while (t.isMoving) {
    world.frames(1);
    ++glideFrames;
    EXPECT_EQ(t.timer, 0.0f);
  }
  // 1.5 s at 0.25 s a frame.
  EXPECT_EQ(glideFrames, 6);
  EXPECT_EQ(rig.position(), spot.position());
  EXPECT_EQ(framesUntilMoving(t, 20), 8) << "gazeTime after the arrival";
}

TEST_F(DwellGlideTest, AClickDuringAGlideRunsASecondGlideBesideIt) {
  spot.setLocalPosition({0, 0, 8});
  auto& t = target<GazeTeleport>(2, 1);  // four frames per glide
  t.OnGazeClick();
  world.frames(2);
  // The first glide covers 8 units in four frames, 2 per frame, so it is half way.
  EXPECT_EQ(rig.position().z, 4.0f);
  t.OnGazeClick();  // from z 4, to the same end
  world.frames(1);
  // The second glide has 4 units left for its four frames, 1 per frame. In this frame the first
  // sets z to 6 and the second then sets it to 5.
  EXPECT_EQ(rig.position().z, 5.0f) << "both set the rig; the later-started one last";
  world.frames(1);
  // The first glide lands at 8 in this frame and clears the flag, but the second writes 6 after it
  // and needs two more frames to arrive.
  EXPECT_FALSE(t.isMoving) << "the first to end clears the flag";
  EXPECT_EQ(rig.position().z, 6.0f) << "the second goes on";
  world.frames(2);
  EXPECT_EQ(rig.position().z, 8.0f);
}

TEST(GazeTeleportSetUp, MissingManagerOrRigIsReportedOnceAndOtherwiseIgnored) {
  evacvr::test::World world{kDt};
  auto& t = world.node("Spot").addComponent<GazeTeleport>();
  // With no dwell to wait for, the frames below reach activation while the gaze stays, in addition
  // to the click. The missing rig must still be logged only once.
  t.gazeTime = 0;
  world.frames(1);
  t.OnGazeEnter();
  t.OnGazeClick();
  world.frames(3);
  t.OnGazeEnter();
  EXPECT_FALSE(t.isMoving);
  EXPECT_TRUE(t.gazing);
  EXPECT_EQ(world.logTexts(),
            (std::vector<std::string>{
                "GazeTeleport on Spot: no active GameManager in the scene; its gaze entries are "
                "not recorded",
                "GazeTeleport on Spot: parent_tr is not set; it cannot move the participant"}));
}

TEST(GazeTeleportSetUp, GazeEntryRecordsTheNumberEveryTimeBeforeTheDwell) {
  evacvr::test::World world{kDt};
  // Comes first in the scene but is disabled, so the target has to pass over it.
  world.node("Inactive").addComponent<evacvr::GameManager>().setEnabled(false);
  auto& gm = world.node("GameManager").addComponent<evacvr::GameManager>();
  auto& t = world.node("Spot").addComponent<GazeTeleport>();
  t.arrow_number = 12;
  t.parent_tr = &world.node("Rig");
  world.frames(1);
  EXPECT_EQ(t.manager, &gm) << "the first active one";
  t.OnGazeEnter();
  world.frames(1);
  t.OnGazeExit();
  t.OnGazeEnter();
  // Both entries are kept although they carry the same number, and neither gaze had to last for
  // the dwell.
  EXPECT_EQ(gm.arrow_order, (std::vector<int>{12, 12}));
  EXPECT_FALSE(t.isMoving);
}

}  // namespace

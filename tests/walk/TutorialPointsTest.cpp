// Tutorial points: the level glide with the walking animation, the skip point and the mesh that
// hides while a body stands on the point.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "Scripts/TutorialPoints.h"
#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/World.h"

using engine::Node;
using evacvr::TutorialPoints;

namespace {

// Steps a TutorialPoints component through whole frames and checks where the rig stands, whether
// the animator walks and whether the point's mesh shows. Room builds the rig, animator and point
// that the tests share; a test then clicks, gazes or moves a body and counts frames until the
// effect is due. Glide tests use quarter-second frames, so a 1.5 s glide lands after exactly six,
// while the mesh test uses physics-sized frames.
constexpr float kDt = 0.25f;  // sums of quarters are exact in float
// The rig's height differs from the point's, 1.6 against 0.2, so a glide that also took over y
// would show up.
constexpr glm::vec3 kRigStart{1, 1.6f, -2};
constexpr glm::vec3 kPoint{5, 0.2f, 6};

// Holds plain pointers into the scene that build last filled. A reload runs build again and
// replaces them, so no copy of an older pointer may be kept across it.
struct Room {
  Node* rig = nullptr;
  engine::Animator* animator = nullptr;
  TutorialPoints* point = nullptr;

  // The name is a parameter because the point's behaviour depends on it: SkipTutorial also
  // requests a scene.
  void build(engine::Scene& s, const char* pointName) {
    rig = &s.createNode("Rig");
    rig->setPosition(kRigStart);
    animator = &s.createNode("Body").addComponent<engine::Animator>();
    Node& n = s.createNode(pointName);
    n.setPosition(kPoint);
    point = &n.addComponent<TutorialPoints>();
    point->parent_tr = rig;
    point->animator = animator;
  }
  bool walking() const { return animator->getBool("isWalking"); }
};

TEST(TutorialPoints, GlideKeepsTheRigsHeightAndWalksExactlyWhileGliding) {
  evacvr::test::World w{kDt};
  Room room;
  room.build(w.scene(), "point1");
  w.frames(1);

  room.point->OnGazeClick();
  // No frame has run since the click, so the glide's first step happens inside OnGazeClick itself.
  EXPECT_TRUE(room.point->isMoving);
  EXPECT_TRUE(room.walking()) << "walking from the first step";
  EXPECT_EQ(room.rig->position(), kRigStart) << "t = 0 in the starting step";
  const glm::vec3 end{kPoint.x, kRigStart.y, kPoint.z};
  for (int frame = 1; frame <= 8; ++frame) {
    w.frames(1);
    SCOPED_TRACE(frame);
    EXPECT_FLOAT_EQ(room.rig->position().y, kRigStart.y);
    EXPECT_EQ(room.walking(), room.point->isMoving);
    EXPECT_EQ(room.point->isMoving, frame < 6) << "1.5 s of quarter frames land in frame 6";
  }
  EXPECT_EQ(room.rig->position(), end);
}

TEST(TutorialPoints, ASecondGlideMovesOnAfterTheFirstEndsTheWalk) {
  evacvr::test::World w{kDt};
  Room room;
  room.build(w.scene(), "point1");
  w.frames(1);
  room.point->OnGazeClick();
  w.frames(2);
  // The second glide starts 0.5 s into the first. Four frames later the first has had its 1.5 s
  // and clears the shared moving and walking state, while the second is only 1.0 s in and lands
  // two frames after that.
  room.point->OnGazeClick();
  w.frames(4);  // the first glide lands
  EXPECT_FALSE(room.point->isMoving);
  EXPECT_FALSE(room.walking());
  const glm::vec3 there = room.rig->position();
  EXPECT_NE(there, glm::vec3(kPoint.x, kRigStart.y, kPoint.z)) << "the second starts later";
  w.frames(1);
  EXPECT_NE(room.rig->position(), there) << "the second glide still moves the rig";
  w.frames(2);
  EXPECT_EQ(room.rig->position(), glm::vec3(kPoint.x, kRigStart.y, kPoint.z));
}

TEST(TutorialPoints, DwellActivatesAgainAfterArrivalWithoutMovingTheRig) {
  evacvr::test::World w{kDt};
  Room room;
  room.build(w.scene(), "point2");
  room.point->gazeTime = 1;
  w.frames(1);
  // The gaze never leaves in this test, so the second activation comes from the same uninterrupted
  // look.
  room.point->OnGazeEnter();
  w.frames(4);  // 1 s of dwell
  ASSERT_TRUE(room.walking());
  w.frames(6);  // the glide lands
  ASSERT_FALSE(room.walking());
  const glm::vec3 arrived = room.rig->position();

  w.frames(4);  // the count restarted after the landing and reaches 1 s again
  EXPECT_TRUE(room.walking());
  int walkingFrames = 0;
  // The limit of 20 frames ends the loop if the walk never stops.
  while (room.walking() && walkingFrames < 20) {
    w.frames(1);
    ++walkingFrames;
    EXPECT_EQ(room.rig->position(), arrived);
  }
  EXPECT_EQ(walkingFrames, 6) << "walks for moveDuration though it goes nowhere";
}

TEST(TutorialPoints, SkipTutorialRequestsTheTutorialAndStartsTheGlideInTheSameStep) {
  evacvr::test::World w{kDt};
  Room room;
  int loads = 0;
  auto empty = [](engine::Scene&) {};
  w.useSceneBuilders({empty,
                      [&](engine::Scene& s) {
                        ++loads;
                        room.build(s, "SkipTutorial");
                      }},
                     1);
  w.frames(1);

  room.point->OnGazeClick();
  // The load is still pending here, so room.point belongs to the scene that was clicked; the next
  // frame rebuilds the scene and raises loads from 1 to 2.
  EXPECT_EQ(w.app.scenes().requestedLoad(), 1);
  EXPECT_TRUE(room.point->isMoving);
  EXPECT_TRUE(room.walking());
  w.frames(1);
  EXPECT_EQ(loads, 2) << "the tutorial scene was loaded again";
}

TEST(TutorialPoints, OtherPointsRequestNoScene) {
  evacvr::test::World w{kDt};
  Room room;
  // Differs from the skip point's name only in case, which is enough to make it an ordinary point.
  room.build(w.scene(), "skiptutorial");
  w.frames(1);
  room.point->OnGazeClick();
  EXPECT_FALSE(w.app.scenes().requestedLoad());
}

TEST(TutorialPoints, MeshHidesWhileABodyStaysAndShowsWhenItLeaves) {
  evacvr::test::World w{0.02f};  // one physics step per frame
  Room room;
  room.build(w.scene(), "point1");
  Node& self = room.point->node();
  self.addComponent<engine::BoxCollider>().isTrigger = true;
  auto& mesh = self.addComponent<engine::MeshRenderer>();
  Node& body = w.node("Participant");
  body.setPosition({50, 0, 0});
  body.addComponent<engine::SphereCollider>().radius = 0.2f;
  body.addComponent<engine::Rigidbody>();
  w.frames(1);

  body.setPosition(kPoint);
  // The first frame brings the contact and the second finds the body still there, which is what
  // hides the mesh.
  w.frames(2);
  EXPECT_FALSE(mesh.enabled());
  body.setPosition({50, 0, 0});
  w.frames(1);
  EXPECT_TRUE(mesh.enabled());
}

}  // namespace

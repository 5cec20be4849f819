// Each VR scene starts facing the way on, and a head tracked within the rig turns with the rig:
// the reflection walk's turns reach the view.
#include <gtest/gtest.h>

#include <cmath>

#include "app/HeadTracker.h"
#include "engine/core/Node.h"
#include "tests/support/SceneWorld.h"

namespace {

// Degrees between the head's horizontal forward and the horizontal direction to `to`.
float offHeading(const engine::Node& head, glm::vec3 to) {
  glm::vec3 f = head.forward(), d = to - head.position();
  f.y = d.y = 0;
  return glm::degrees(
      std::acos(glm::clamp(glm::dot(glm::normalize(f), glm::normalize(d)), -1.f, 1.f)));
}

TEST(StartHeading, EachSceneStartsFacingTheWay) {
  struct Case {
    int scene;
    const char* toward;  // what the first view shows
  };
  for (const Case& c : {Case{1, "point1"}, Case{2, "Arrow41"}, Case{3, "Route1_P2"}}) {
    evacvr::test::SceneWorld w(c.scene);
    w.app.state<evacvr::HeadTracker>().orientation = glm::quat(1, 0, 0, 0);  // looking straight on
    w.frames(1);
    engine::Node& head = w.named("Head");
    EXPECT_LT(offHeading(head, w.named(c.toward).position()), 25.0f)
        << "scene " << c.scene << " toward " << c.toward;
  }
}

TEST(StartHeading, TheReflectionWalkTurnsTheView) {
  evacvr::test::SceneWorld w(3);
  w.app.state<evacvr::HeadTracker>().orientation = glm::quat(1, 0, 0, 0);
  engine::Node& head = w.named("Head");
  engine::Node& rig = w.named("Rig");
  const glm::vec3 before = head.forward();
  w.runFor(20);  // the narration, then along route 1; the walk ends at about 30 s
  ASSERT_EQ(w.app.scenes().current()->name(), "reflection");
  EXPECT_GT(glm::distance(rig.forward(), glm::vec3(0, 0, 1)), 0.1f) << "the walk did not turn";
  EXPECT_LT(glm::distance(head.forward(), rig.forward()), 1e-3f);
  EXPECT_GT(glm::distance(head.forward(), before), 0.1f);
}

}  // namespace

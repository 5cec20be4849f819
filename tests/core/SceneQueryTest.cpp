#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "tests/support/World.h"

namespace {

TEST(SceneQuery, HasPathMatchesOnlyTheWholePath) {
  evacvr::test::World world;
  engine::Node& c = world.node("C", &world.node("Bb", &world.node("A")));
  struct Case {
    const char* path;
    bool matches;
  } cases[] = {{"A/Bb/C", true}, {"Bb/C", false},  {"A/Bb", false}, {"xA/Bb/C", false},
               {"A/b/C", false}, {"A/BbC", false}, {"A//C", false}, {"/A/Bb/C", false},
               {"", false},      {"C", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.path);
    EXPECT_EQ(c.hasPath(k.path), k.matches);
    EXPECT_EQ(c.path() == k.path, k.matches);
  }
}

TEST(SceneQuery, FindTaggedTakesTheFirstActiveAndSeesLaterChanges) {
  evacvr::test::World world;
  engine::Node& first = world.node("First");
  engine::Node& second = world.node("Second");
  second.tag = "MainCamera";
  EXPECT_EQ(world.scene().findTagged("MainCamera"), &second);
  first.tag = "MainCamera";  // a tag set after the tree was walked
  EXPECT_EQ(world.scene().findTagged("MainCamera"), &first);
  first.setActive(false);
  EXPECT_EQ(world.scene().findTagged("MainCamera"), &second);
  engine::Node& late = world.node("Late", &first);
  late.tag = "Info";
  EXPECT_EQ(world.scene().findTagged("Info"), nullptr);  // under an inactive parent
  first.setActive(true);
  EXPECT_EQ(world.scene().findTagged("Info"), &late);
  EXPECT_EQ(world.scene().nodes().size(), 3u);
}

}  // namespace

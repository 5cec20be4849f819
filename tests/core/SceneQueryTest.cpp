/*
 * Checks how a scene tree is searched: a node compared with a full path, the first active node
 * carrying a tag, and the nodes sharing a name. Each test builds a small tree in its own World.
 * The tag and name tests then ask, alter the tree and ask again, because an answer that was right
 * before the change could otherwise be given out stale.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "tests/support/World.h"

namespace {

TEST(SceneQuery, HasPathMatchesOnlyTheWholePath) {
  evacvr::test::World world;
  // The parents are made inside out, so c sits at "A/Bb/C". The two-letter middle name allows near
  // misses such as "A/b/C" and "A/BbC", which differ by one character.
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
    // The same table is held against the built path string, so hasPath and path() cannot drift
    // apart.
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
  // Late is active itself, but First is inactive at this point, which must be enough to hide it.
  engine::Node& late = world.node("Late", &first);
  late.tag = "Info";
  EXPECT_EQ(world.scene().findTagged("Info"), nullptr);  // under an inactive parent
  first.setActive(true);
  EXPECT_EQ(world.scene().findTagged("Info"), &late);
  EXPECT_EQ(world.scene().nodes().size(), 3u);
}

// Answers are kept between calls: each change that could alter one must show at the next call.
TEST(SceneQuery, FindTaggedForgetsAKeptAnswerOnEachChange) {
  using Change = std::function<void(engine::Node & early, engine::Node & answer)>;
  const Change nothing = [](engine::Node&, engine::Node&) {};
  struct Case {
    const char* name;
    Change before;  // made before the answer is first asked for
    Change change;
    const char* expected;
  } cases[] = {
      {"tag cleared on the answer", nothing, [](engine::Node&, engine::Node& a) { a.tag = ""; },
       "Late"},
      {"tag set on an earlier node", nothing,
       [](engine::Node& e, engine::Node&) { e.tag = "MainCamera"; }, "Early"},
      {"earlier tagged node activated",
       [](engine::Node& e, engine::Node&) {
         // Early carries the tag but is inactive, so Answer is still found first. The later
         // activation is then the only thing that can alter the result.
         e.tag = "MainCamera";
         e.setActive(false);
       },
       [](engine::Node& e, engine::Node&) { e.setActive(true); }, "Early"},
      {"tagged node added earlier", nothing,
       [](engine::Node& e, engine::Node&) { e.scene().createNode("Added", &e).tag = "MainCamera"; },
       "Added"},
      {"answer moved after the other", nothing,
       [](engine::Node&, engine::Node& a) { a.setParent(a.scene().find("Late")); }, "Late"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    evacvr::test::World world;
    engine::Node& early = world.node("Early");
    engine::Node& answer = world.node("Answer");
    answer.tag = "MainCamera";
    // A second tagged node, so that a case which takes Answer out of first place has another one
    // to find.
    world.node("Late").tag = "MainCamera";
    k.before(early, answer);
    ASSERT_EQ(world.scene().findTagged("MainCamera"), &answer);
    // The second call can be served from the kept answer, and must agree with the first before the
    // change is made.
    ASSERT_EQ(world.scene().findTagged("MainCamera"), &answer);
    k.change(early, answer);
    engine::Node* found = world.scene().findTagged("MainCamera");
    EXPECT_EQ(found ? found->name() : "", k.expected);
  }
}

// The index by name is kept between calls: nodes added, renamed and destroyed must show at once.
TEST(SceneQuery, FindAllNamedFollowsAddsRenamesAndDestroys) {
  evacvr::test::World world;
  engine::Scene& scene = world.scene();
  engine::Node& a = world.node("Door");
  EXPECT_EQ(scene.findAllNamed("Door"), std::vector<engine::Node*>{&a});
  engine::Node& holder = world.node("Hall");
  engine::Node& b = world.node("Door", &holder);
  // Both doors are listed in tree order, whatever their depth: a at the top, then b under Hall.
  EXPECT_EQ(scene.findAllNamed("Door"), (std::vector<engine::Node*>{&a, &b}));
  a.setName("Exit");
  EXPECT_EQ(scene.findAllNamed("Door"), std::vector<engine::Node*>{&b});
  EXPECT_EQ(scene.findAllNamed("Exit"), std::vector<engine::Node*>{&a});
  // Only the parent is destroyed. Since a is now called Exit, an empty "Door" list shows that b
  // went with Hall.
  holder.destroy();
  scene.flushDestroys();
  EXPECT_TRUE(scene.findAllNamed("Door").empty());
  EXPECT_TRUE(scene.findAllNamed("Hall").empty());
  EXPECT_TRUE(scene.findAllNamed("").empty());
}

}  // namespace

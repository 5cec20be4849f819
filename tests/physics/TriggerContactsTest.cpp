/*
 * Places nodes with colliders, rigid bodies and a journal-writing component in a small test world,
 * runs it one physics step at a time, and compares the trigger callbacks with exact expected
 * lists. The fixture's helpers build the nodes and point their recorders at one shared journal, so
 * the order of calls across nodes is checked as well as their number. Between steps a test moves,
 * disables or destroys a node; since step() clears the journal first, its result covers that step
 * alone. Two tables drive the ways a contact ends and the pairs that qualify, and a last test
 * checks the type registry.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/math/Rotation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/World.h"

using engine::BoxCollider;
using engine::Node;
using engine::Rigidbody;
using engine::SphereCollider;
using Events = std::vector<std::string>;

namespace {

// Writes "<own node> enter|stay|exit <other node>" into a shared journal.
class Recorder : public engine::Component {
 public:
  // Borrowed from the fixture and dereferenced without a check, so it must be set before the first
  // contact; record() does that.
  Events* journal = nullptr;
  // Optional. Runs after the line is written, so the journal shows the enter even when the handler
  // disables or destroys the other node.
  std::function<void(Node& other)> onEnter;

  void onTriggerEnter(Node& other) override {
    note("enter", other);
    if (onEnter) onEnter(other);
  }
  void onTriggerStay(Node& other) override { note("stay", other); }
  void onTriggerExit(Node& other) override { note("exit", other); }

 private:
  // The recorder's own node comes first: on Volume, note("enter", body) gives "Volume enter Body".
  void note(const char* what, Node& other) {
    journal->push_back(node().name() + " " + what + " " + other.name());
  }
};

struct ContactsTest : ::testing::Test {
  // One physics step per frame.
  evacvr::test::World world{0.02f};
  // One list for every recorder, which is what makes the order between the two sides of a contact
  // visible.
  Events journal;

  // Installs twice, and the second call must add no second contacts hook; the first test counts
  // the hooks to prove it.
  ContactsTest() {
    engine::installPhysics(world.app);
    engine::installPhysics(world.app);
  }

  // Each call adds another recorder, so calling it twice on a node doubles that node's lines in
  // the journal.
  Recorder& record(Node& n) {
    auto& r = n.addComponent<Recorder>();
    r.journal = &journal;
    return r;
  }
  // A unit trigger box at `pos`.
  Node& volume(const std::string& name, glm::vec3 pos = {0, 0, 0}, Node* parent = nullptr) {
    // The position is local, so with a parent it is relative to that parent.
    Node& n = world.node(name, parent);
    n.setLocalPosition(pos);
    n.addComponent<BoxCollider>().isTrigger = true;
    record(n);
    return n;
  }
  // A small sphere with a rigid body at `pos`.
  Node& body(const std::string& name, glm::vec3 pos) {
    Node& n = world.node(name);
    n.setLocalPosition(pos);
    n.addComponent<SphereCollider>().radius = 0.25f;
    n.addComponent<Rigidbody>();
    record(n);
    return n;
  }
  // Returns a copy, so a result kept by a test survives the clear at the start of the next step.
  Events step() {
    journal.clear();
    world.frames(1);
    return journal;
  }
};

const glm::vec3 kInside{0, 0, 0};
// A body here spans x from 4.75 to 5.25, far from a unit box at the origin, which ends at 0.5.
const glm::vec3 kOutside{5, 0, 0};

TEST_F(ContactsTest, EnterOnceStayEveryStepExitOnLeaving) {
  ASSERT_EQ(world.app.hooks.count(engine::FrameSlot::Contacts), 1u)
      << "installPhysics must be idempotent";
  Node& v = volume("Volume");
  Node& b = body("Body", kOutside);
  record(b);  // a second component on the body hears everything too

  EXPECT_EQ(step(), Events{});
  b.setPosition(kInside);
  // The node created first leads each pair of calls, and the body's two recorders give two equal
  // lines.
  EXPECT_EQ(step(), (Events{"Volume enter Body", "Body enter Volume", "Body enter Volume"}));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(step(), (Events{"Volume stay Body", "Body stay Volume", "Body stay Volume"}));
  b.setPosition(kOutside);
  EXPECT_EQ(step(), (Events{"Volume exit Body", "Body exit Volume", "Body exit Volume"}));
  EXPECT_EQ(step(), Events{});
  // Coming back after an exit must count as a new enter, so the ended pair may not be remembered.
  b.setPosition(kInside);
  EXPECT_EQ(step().front(), "Volume enter Body");
  (void)v;
}

// Every way a contact can end must deliver exactly one exit to each side, and nothing afterwards.
struct Ending {
  const char* name;
  // Called once between steps, when the contact is already established.
  std::function<void(Node& volume, Node& body)> end;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const Ending& c, std::ostream* os) {
  *os << c.name;
}

const Ending kEndings[] = {
    {"trigger collider disabled",
     [](Node& v, Node&) { v.getComponent<BoxCollider>()->setEnabled(false); }},
    {"body collider disabled",
     [](Node&, Node& b) { b.getComponent<SphereCollider>()->setEnabled(false); }},
    {"body deactivated", [](Node&, Node& b) { b.setActive(false); }},
    {"volume parent deactivated", [](Node& v, Node&) { v.parent()->setActive(false); }},
    {"body destroyed", [](Node&, Node& b) { b.destroy(); }},
    {"volume parent destroyed", [](Node& v, Node&) { v.parent()->destroy(); }},
};

class ContactEndings : public ContactsTest, public ::testing::WithParamInterface<Ending> {};

// The first step gives the enter and the second a stay, so every ending is applied to a settled
// contact.
TEST_P(ContactEndings, DeliverOneExitToBothSides) {
  Node& holder = world.node("Holder");
  Node& v = volume("Volume", kInside, &holder);
  Node& b = body("Body", kInside);
  step();
  step();
  GetParam().end(v, b);
  // Cleared after the ending, so the expected exits have to come from the following frames and not
  // from inside the call itself.
  journal.clear();
  // Three frames leave room for a wrongly repeated exit or a late enter to show up.
  world.frames(3);
  const Events exits{"Volume exit Body", "Body exit Volume"};
  Events seen;
  for (const auto& e : journal)
    if (e.find(" stay ") == std::string::npos) seen.push_back(e);
  EXPECT_EQ(seen, exits);
  // At most the step before a deferred destroy still reports stay; the exit comes last.
  ASSERT_GE(journal.size(), 2u);
  EXPECT_EQ(Events(journal.end() - 2, journal.end()), exits);
}

// Test names may not hold spaces, so "body destroyed" becomes "body_destroyed".
INSTANTIATE_TEST_SUITE_P(All, ContactEndings, ::testing::ValuesIn(kEndings), [](const auto& info) {
  std::string n = info.param.name;
  for (char& c : n)
    if (c == ' ') c = '_';
  return n;
});

// Which pairs count: a trigger on either side, and a rigid body on either node itself.
struct Pairing {
  const char* name;
  bool triggerA, bodyA, triggerB, bodyB;
  // Puts the rigid body on B's parent and not on B, a case that must not count.
  bool bodyOnParentOfB;
  bool reported;
};
void PrintTo(const Pairing& c, std::ostream* os) {
  *os << c.name;
}

// The flags follow the field order: triggerA, bodyA, triggerB, bodyB, bodyOnParentOfB, reported.
// "body only on the parent" has a trigger on A and a body above B, yet expects no report.
const Pairing kPairings[] = {
    {"trigger and body", true, false, false, true, false, true},
    {"body and trigger", false, true, true, false, false, true},
    {"two triggers one body", true, true, true, false, false, true},
    {"neither has a body", true, false, false, false, false, false},
    {"body only on the parent", true, false, false, false, true, false},
    {"no trigger", false, true, false, true, false, false},
};

class Pairings : public ContactsTest, public ::testing::WithParamInterface<Pairing> {};

// No positions are set, so A and B overlap from the start and only the flags decide whether
// anything is reported.
TEST_P(Pairings, ReportOnlyQualifyingPairs) {
  const Pairing& p = GetParam();
  Node& a = world.node("A");
  a.addComponent<BoxCollider>().isTrigger = p.triggerA;
  if (p.bodyA) a.addComponent<Rigidbody>();
  record(a);
  // Created in every case, so the hierarchy stays the same and only the rigid body on it varies.
  Node& parent = world.node("Parent");
  if (p.bodyOnParentOfB) parent.addComponent<Rigidbody>();
  Node& b = world.node("B", &parent);
  b.addComponent<SphereCollider>().isTrigger = p.triggerB;
  if (p.bodyB) b.addComponent<Rigidbody>();
  record(b);

  const Events events = step();
  if (p.reported)
    EXPECT_EQ(events, (Events{"A enter B", "B enter A"}));
  else
    EXPECT_EQ(events, Events{});
}

INSTANTIATE_TEST_SUITE_P(All, Pairings, ::testing::ValuesIn(kPairings), [](const auto& info) {
  std::string n = info.param.name;
  for (char& c : n)
    if (c == ' ') c = '_';
  return n;
});

TEST_F(ContactsTest, TwoBodiesInOneVolumeAreTrackedApart) {
  volume("Volume");
  Node& first = body("First", kInside);
  // Its sphere reaches x = 0.45, inside the box. It also overlaps First, but neither is a trigger,
  // so no line names those two together.
  body("Second", {0.2f, 0, 0});
  EXPECT_EQ(step(), (Events{"Volume enter First", "First enter Volume", "Volume enter Second",
                            "Second enter Volume"}));
  first.setPosition(kOutside);
  // The remaining body's stay comes before the leaving body's exit within the step.
  EXPECT_EQ(step(), (Events{"Volume stay Second", "Second stay Volume", "Volume exit First",
                            "First exit Volume"}));
  EXPECT_EQ(step(), (Events{"Volume stay Second", "Second stay Volume"}));
}

TEST_F(ContactsTest, MoveRotationAppliesAtTheStepBeforeContacts) {
  // A long bar that reaches the volume only once turned to point along z.
  Node& bar = world.node("Bar");
  // Unturned, the bar spans x from -2 to 2 but z only from -0.1 to 0.1, while the volume begins at
  // z = 1. A quarter turn about y makes it reach z = 2.
  bar.addComponent<BoxCollider>().size = {4, 0.2f, 0.2f};
  Rigidbody& rb = bar.addComponent<Rigidbody>();
  record(bar);
  volume("Volume", {0, 0, 1.5f});
  EXPECT_EQ(step(), Events{});

  const glm::quat turned = engine::math::fromEuler({0, 90, 0});
  rb.moveRotation(turned);
  // The quaternion is written w first, so this is the identity; a dot product of 1 means the bar
  // has not turned yet.
  EXPECT_NEAR(glm::dot(bar.rotation(), glm::quat(1, 0, 0, 0)), 1, 1e-6) << "applied too early";
  EXPECT_EQ(step(), (Events{"Bar enter Volume", "Volume enter Bar"}));
  // The absolute value is needed because a quaternion and its negative are the same rotation.
  EXPECT_NEAR(std::abs(glm::dot(bar.rotation(), turned)), 1, 1e-5);
  EXPECT_FALSE(rb.pendingRotation());

  // A quaternion of zero length describes no rotation. The request is logged and dropped, and the
  // bar keeps its earlier turn through the next step.
  rb.moveRotation(glm::quat(0, 0, 0, 0));
  EXPECT_TRUE(world.logged("Rigidbody.moveRotation ignored: not a rotation"));
  step();
  EXPECT_NEAR(std::abs(glm::dot(bar.rotation(), turned)), 1, 1e-5);
}

TEST_F(ContactsTest, HandlerThatSwitchesOffTheOtherSideStopsTheEnter) {
  Node& v = volume("Volume");
  Node& b = body("Body", kInside);
  // Runs between the two enter calls, so Body is inactive before its own turn and never hears the
  // enter. Both sides still get the exit one step later.
  v.getComponent<Recorder>()->onEnter = [](Node& other) { other.setActive(false); };
  EXPECT_EQ(step(), (Events{"Volume enter Body"}));
  EXPECT_EQ(step(), (Events{"Volume exit Body", "Body exit Volume"}));
  EXPECT_EQ(step(), Events{});
  (void)b;
}

TEST_F(ContactsTest, HandlerThatDestroysTheOtherSideGetsTheExitBeforeItGoes) {
  Node& v = volume("Volume");
  body("Body", kInside);
  v.getComponent<Recorder>()->onEnter = [](Node& other) { other.destroy(); };
  // Destroying is deferred, unlike switching off: Body still hears its enter, and both exits
  // follow within the same frame before the node is gone.
  EXPECT_EQ(step(), (Events{"Volume enter Body", "Body enter Volume", "Volume exit Body",
                            "Body exit Volume"}));
  EXPECT_EQ(world.scene().find("Body"), nullptr);
  EXPECT_EQ(step(), Events{});
}

TEST_F(ContactsTest, SceneReplacementDropsOldPairsWithoutExits) {
  // Both scenes are built alike and write to the same journal, so lines from the old and the new
  // nodes would look the same.
  auto build = [this](engine::Scene& s) {
    Node& v = s.createNode("Volume");
    v.addComponent<BoxCollider>().isTrigger = true;
    record(v);
    Node& b = s.createNode("Body");
    b.addComponent<SphereCollider>();
    b.addComponent<Rigidbody>();
    record(b);
  };
  world.useSceneBuilders({build, build});
  step();
  ASSERT_EQ(step(), (Events{"Volume stay Body", "Body stay Volume"}));
  world.app.scenes().loadNow(1);
  // The journal was not cleared after the last step, so finding just its two stay lines proves
  // that the load itself wrote no exit.
  EXPECT_EQ(journal, (Events{"Volume stay Body", "Body stay Volume"}));
  // Enter and not stay: the new nodes share the old names, but their pair starts afresh.
  EXPECT_EQ(step(), (Events{"Volume enter Body", "Body enter Volume"}));
}

TEST(PhysicsTypes, RegisteredWithTheirFields) {
  engine::Registry registry;
  engine::registerPhysicsTypes(registry);
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      {"BoxCollider", {"center", "size", "isTrigger"}},
      {"SphereCollider", {"center", "radius", "isTrigger"}},
      {"Rigidbody", {"isKinematic"}},
  };
  for (const auto& [type, fields] : expected) {
    const engine::TypeInfo* info = registry.find(type);
    ASSERT_NE(info, nullptr) << type;
    std::vector<std::string> names;
    for (const auto& f : info->fields)
      names.push_back(f.name);
    // Compares whole lists, so a missing, extra or reordered field fails.
    EXPECT_EQ(names, fields) << type;
    EXPECT_TRUE(info->isInstance(*info->create())) << type;
  }
  // Fields bind to the members they name.
  auto box = registry.find("BoxCollider")->create();
  *static_cast<glm::vec3*>(registry.find("BoxCollider")->field("size")->address(*box)) = {1, 2, 3};
  *static_cast<bool*>(registry.find("BoxCollider")->field("isTrigger")->address(*box)) = true;
  // address() gives an untyped pointer, so the casts above must match the member's real type;
  // reading through the class shows that the writes landed in the right members.
  EXPECT_EQ(static_cast<BoxCollider&>(*box).size, glm::vec3(1, 2, 3));
  EXPECT_TRUE(static_cast<BoxCollider&>(*box).isTrigger);
}

}  // namespace

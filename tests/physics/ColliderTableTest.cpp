// Ray casts and contacts read a per-scene table of colliders (and repeat the last cast's answer
// while nothing changed): every change made between two queries must show in the second one,
// within the same frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/math/Rotation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Raycast.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/World.h"

using engine::BoxCollider;
using engine::Node;
using engine::SphereCollider;

namespace {

// A ray along +z from the origin; "Far" is a unit box at z = 8 behind whatever a case puts nearer.
struct CastStage {
  evacvr::test::World world;
  Node& far = world.node("Far");

  CastStage() {
    engine::installPhysics(world.app);
    // The unit box spans z 7.5 to 8.5, well inside the cast length of 20, so a cast that misses
    // the nearer object still returns Far.
    far.setLocalPosition({0, 0, 8});
    far.addComponent<BoxCollider>();
  }
  BoxCollider& box(const std::string& name, glm::vec3 pos, Node* parent = nullptr) {
    Node& n = world.node(name, parent);
    n.setLocalPosition(pos);
    return n.addComponent<BoxCollider>();
  }
  // Casts the same ray each time, which is what lets a stale repeated answer show up. A miss gives
  // an empty name.
  std::string cast() {
    auto hit = engine::raycast(world.scene(), glm::vec3(0), glm::vec3(0, 0, 1), 20);
    return hit ? hit->node->name() : "";
  }
};

// build prepares the scene, change alters it between two casts, and before and after name the node
// hit on either side of it.
struct ChangeCase {
  const char* name;
  std::function<void(CastStage&)> build;
  std::function<void(CastStage&)> change;
  const char* before;
  const char* after;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const ChangeCase& c, std::ostream* os) {
  *os << c.name;
}

// A node of that name must exist. The build and change lambdas share nothing but the stage, so
// change finds its objects by name.
Node& named(CastStage& s, const char* name) {
  return *s.world.scene().find(name);
}

// Cases that end in "Far" catch a stale hit, and cases that end in "Near" catch a stale miss.
const ChangeCase kCastChanges[] = {
    {"collider disabled",
     [](CastStage& s) {
       s.box("Near", {0, 0, 3});
     },
     [](CastStage& s) { named(s, "Near").getComponent<BoxCollider>()->setEnabled(false); }, "Near",
     "Far"},
    {"collider enabled",
     [](CastStage& s) {
       s.box("Near", {0, 0, 3}).setEnabled(false);
     },
     [](CastStage& s) { named(s, "Near").getComponent<BoxCollider>()->setEnabled(true); }, "Far",
     "Near"},
    {"ancestor deactivated",
     [](CastStage& s) {
       s.box("Near", {0, 0, 3}, &s.world.node("Parent"));
     },
     [](CastStage& s) { named(s, "Parent").setActive(false); }, "Near", "Far"},
    {"ancestor activated",
     [](CastStage& s) {
       Node& parent = s.world.node("Parent");
       s.box("Near", {0, 0, 3}, &parent);
       parent.setActive(false);
     },
     [](CastStage& s) { named(s, "Parent").setActive(true); }, "Far", "Near"},
    {"layer set to ignore raycast",
     [](CastStage& s) {
       s.box("Near", {0, 0, 3});
     },
     [](CastStage& s) { named(s, "Near").layer = engine::kIgnoreRaycastLayer; }, "Near", "Far"},
    {"layer set back",
     [](CastStage& s) {
       s.box("Near", {0, 0, 3}).node().layer = engine::kIgnoreRaycastLayer;
     },
     [](CastStage& s) { named(s, "Near").layer = 0; }, "Far", "Near"},
    {"made a trigger while casts skip triggers",
     [](CastStage& s) {
       // Set before the first cast, so the trigger flag is the sole change between the two casts;
       // Near is hit while it is solid.
       s.world.app.get<engine::PhysicsSettings>().queriesHitTriggers = false;
       s.box("Near", {0, 0, 3});
     },
     [](CastStage& s) { named(s, "Near").getComponent<BoxCollider>()->isTrigger = true; }, "Near",
     "Far"},
    {"centre moved off the ray",
     [](CastStage& s) {
       s.box("Near", {0, 0, 3});
     },
     [](CastStage& s) {
       // The box now spans x 1.5 to 2.5, while the ray stays at x = 0.
       named(s, "Near").getComponent<BoxCollider>()->center = {2, 0, 0};
     },
     "Near", "Far"},
    {"box shrunk off the ray",
     [](CastStage& s) {
       // Width 2 around x = 0.8 spans -0.2 to 1.8 and covers the ray; width 1 below spans 0.3 to
       // 1.3 and misses it.
       s.box("Near", {0.8f, 0, 3}).size = {2, 1, 1};
     },
     [](CastStage& s) {
       named(s, "Near").getComponent<BoxCollider>()->size = {1, 1, 1};
     },
     "Near", "Far"},
    {"sphere shrunk off the ray",
     [](CastStage& s) {
       Node& n = s.world.node("Ball");
       n.setLocalPosition({0.5f, 0, 3});
       // The centre is 0.5 from the ray: a radius of 0.75 reaches it, 0.25 does not.
       n.addComponent<SphereCollider>().radius = 0.75f;
     },
     [](CastStage& s) { named(s, "Ball").getComponent<SphereCollider>()->radius = 0.25f; }, "Ball",
     "Far"},
    {"size written through the registry",
     [](CastStage& s) {
       s.box("Near", {0.8f, 0, 3});
     },
     [](CastStage& s) {
       engine::Registry registry;
       engine::registerPhysicsTypes(registry);
       // The write goes straight to the field's address, so no call on the collider announces it.
       // The box grows from x 0.3 to 1.3 to x -0.2 to 1.8, onto the ray.
       auto* box = named(s, "Near").getComponent<BoxCollider>();
       *static_cast<glm::vec3*>(registry.find("BoxCollider")->field("size")->address(*box)) = {2, 1,
                                                                                               1};
     },
     "Far", "Near"},
    {"parent moved",
     [](CastStage& s) {
       s.box("Near", {0, 0, 3}, &s.world.node("Parent"));
     },
     [](CastStage& s) {
       // Near follows its parent to x = 3 although nothing on Near or its collider has changed.
       named(s, "Parent").setLocalPosition({3, 0, 0});
     },
     "Near", "Far"},
    {"grandparent turned",
     [](CastStage& s) {
       Node& parent = s.world.node("Parent", &s.world.node("Grand"));
       s.box("Near", {0, 0, 3}, &parent);
     },
     [](CastStage& s) {
       // A quarter turn about y carries Near from (0, 0, 3) onto the x axis, off the ray. The
       // change sits two levels up, so watching the direct parent would not be enough.
       named(s, "Grand").setLocalRotation(engine::math::fromEuler({0, 90, 0}));
     },
     "Near", "Far"},
    {"re-parented under a node off the ray",
     [](CastStage& s) {
       s.box("Near", {0, 0, 3});
       // The false passed to setParent keeps the local position, so Near ends at (4, 0, 3) in the
       // world; keeping its world position would leave it on the ray.
       s.world.node("Aside").setLocalPosition({4, 0, 0});
     },
     [](CastStage& s) { named(s, "Near").setParent(&named(s, "Aside"), false); }, "Near", "Far"},
    {"collider added in front", [](CastStage&) {},
     [](CastStage& s) {
       s.box("Near", {0, 0, 3});
     },
     "Far", "Near"},
    {"collider added to a node already cast at",
     [](CastStage& s) {
       // The node is in the scene at the first cast but has no collider, so the ray passes through
       // to Far.
       s.world.node("Near").setLocalPosition({0, 0, 3});
     },
     [](CastStage& s) { named(s, "Near").addComponent<BoxCollider>(); }, "Far", "Near"},
};

class CastChanges : public ::testing::TestWithParam<ChangeCase> {};

// No frame runs between the change and the last cast, so per-frame work cannot hide a stale table.
// The repeated cast before the change makes sure there is an earlier answer to reuse.
TEST_P(CastChanges, ShowInTheNextCastOfTheSameRay) {
  CastStage s;
  GetParam().build(s);
  s.world.frames(1);
  EXPECT_EQ(s.cast(), GetParam().before);
  EXPECT_EQ(s.cast(), GetParam().before) << "repeating a cast changes nothing";
  GetParam().change(s);
  EXPECT_EQ(s.cast(), GetParam().after);
}

// GoogleTest accepts only letters, digits and underscores in these names, so "collider disabled"
// becomes collider_disabled.
INSTANTIATE_TEST_SUITE_P(All, CastChanges, ::testing::ValuesIn(kCastChanges), [](const auto& info) {
  std::string n = info.param.name;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

TEST(CastTable, ADestroyedColliderIsSeenUntilItGoesAndNeverAfter) {
  CastStage s;
  BoxCollider& near = s.box("Near", {0, 0, 3});
  EXPECT_EQ(s.cast(), "Near");
  near.node().destroy();
  EXPECT_EQ(s.cast(), "Near") << "destroys are deferred to the end of the frame";
  s.world.frames(1);
  EXPECT_EQ(s.cast(), "Far");
  // A new collider in the same place is a new entry, not the old one's.
  BoxCollider& again = s.box("Again", {0, 0, 3});
  // Casts directly instead of through cast(), because the check needs the collider and not just
  // the node's name.
  auto hit = engine::raycast(s.world.scene(), glm::vec3(0), glm::vec3(0, 0, 1), 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &again);
}

// Contacts: a unit trigger volume at the origin and a small body with a rigid body beside it.
struct ContactStage {
  evacvr::test::World world{0.02f};
  Node& volume = world.node("Volume");
  Node& body = world.node("Body");
  BoxCollider& volumeBox = volume.addComponent<BoxCollider>();
  SphereCollider& ball = body.addComponent<SphereCollider>();
  std::vector<std::string> journal;

  // Writes lines such as "Volume enter Body". journal must point at the stage's list before the
  // first event, since note() dereferences it.
  struct Recorder : engine::Component {
    std::vector<std::string>* journal = nullptr;
    void onTriggerEnter(Node& o) override { note("enter", o); }
    void onTriggerExit(Node& o) override { note("exit", o); }
    void note(const char* what, Node& o) {
      journal->push_back(node().name() + " " + what + " " + o.name());
    }
  };

  ContactStage() {
    engine::installPhysics(world.app);
    volumeBox.isTrigger = true;
    body.setLocalPosition({1.2f, 0, 0});  // the ball reaches x = 0.95, short of the volume
    ball.radius = 0.25f;
    body.addComponent<engine::Rigidbody>();
    volume.addComponent<Recorder>().journal = &journal;
  }
  // Clears the journal first, so the result holds the events of this one frame.
  std::vector<std::string> step() {
    journal.clear();
    world.frames(1);
    return journal;
  }
};

struct ContactCase {
  const char* name;
  std::function<void(ContactStage&)> build;
  std::function<void(ContactStage&)> change;
  const char* event;  // what the volume hears in the step after the change
};
void PrintTo(const ContactCase& c, std::ostream* os) {
  *os << c.name;
}

// The volume spans -0.5 to 0.5 on x. The ball at 1.2 meets it when radius 1.0 brings the ball's
// edge to 0.2, when centre 1.2 shifts the volume to 0.7 to 1.7, or when size 3 stretches it to
// 1.5.
const ContactCase kContactChanges[] = {
    {"ball grows into the volume", [](ContactStage&) {},
     [](ContactStage& s) { s.ball.radius = 1.0f; }, "Volume enter Body"},
    {"volume centre moves onto the ball", [](ContactStage&) {},
     [](ContactStage& s) {
       s.volumeBox.center = {1.2f, 0, 0};
     },
     "Volume enter Body"},
    {"volume grows onto the ball", [](ContactStage&) {},
     [](ContactStage& s) {
       s.volumeBox.size = {3, 1, 1};
     },
     "Volume enter Body"},
    {"volume stops being a trigger",
     [](ContactStage& s) {
       // Puts the ball inside from the start, so the enter event has passed in the settling steps
       // and the change can yield an exit.
       s.body.setLocalPosition({0, 0, 0});
     },
     [](ContactStage& s) { s.volumeBox.isTrigger = false; }, "Volume exit Body"},
    {"solid becomes a trigger around the ball",
     [](ContactStage& s) {
       s.volumeBox.isTrigger = false;
       s.body.setLocalPosition({0, 0, 0});
     },
     [](ContactStage& s) { s.volumeBox.isTrigger = true; }, "Volume enter Body"},
    {"volume activated around the ball",
     [](ContactStage& s) {
       s.body.setLocalPosition({0, 0, 0});
       s.volume.setActive(false);
     },
     [](ContactStage& s) { s.volume.setActive(true); }, "Volume enter Body"},
    {"volume gets a body beside a plain collider",
     [](ContactStage& s) {
       Node& rock = s.world.node("Rock");
       // Rock spans x 0.2 to 0.4, inside the volume, but neither has a rigid body, so the enter
       // event is due when the volume gets one.
       rock.setLocalPosition({0.3f, 0, 0});
       rock.addComponent<SphereCollider>().radius = 0.1f;
     },
     // The body's own collider is the trigger, the other one has neither.
     [](ContactStage& s) { s.volume.addComponent<engine::Rigidbody>(); }, "Volume enter Rock"},
};

class ContactChanges : public ::testing::TestWithParam<ContactCase> {};

// Two steps let contacts from the setup report and settle, so the third shows what the change
// caused. The events are searched, not compared as a list, so other contacts in the same step do
// no harm.
TEST_P(ContactChanges, ShowInTheNextStep) {
  ContactStage s;
  GetParam().build(s);
  s.step();
  s.step();
  GetParam().change(s);
  const std::vector<std::string> events = s.step();
  EXPECT_NE(std::find(events.begin(), events.end(), GetParam().event), events.end())
      << ::testing::PrintToString(events);
}

INSTANTIATE_TEST_SUITE_P(All, ContactChanges, ::testing::ValuesIn(kContactChanges),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace

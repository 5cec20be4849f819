/*
 * Checks which gaze events a GazePointer sends as the head turns, touches arrive and objects come
 * and go. The fixture puts the pointer on a head node at the origin and starts the headless VR
 * runtime. Tests then place boxes carrying probes, turn the head or report a touch, and run
 * frames. Probes write into one common event list, which take() empties, so an expectation covers
 * just what happened since the previous take().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/Rotation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/vr/GazeInput.h"
#include "engine/vr/GazePointer.h"
#include "engine/vr/GazeTarget.h"
#include "engine/vr/HeadlessVrRuntime.h"
#include "engine/vr/ScreenRaySource.h"
#include "engine/vr/Vr.h"
#include "tests/support/World.h"

using engine::GazePointer;
using engine::Node;
using Events = std::vector<std::string>;

namespace {

// Writes "<label>:enter|exit|click" into a log shared by the whole scene, so order across
// targets is visible.
struct Probe : engine::Component, engine::GazeTarget {
  // Not owned. It must be set before the first event arrives, which the fixture's probe() does
  // right after adding the component.
  Events* events = nullptr;
  std::string label;
  void OnGazeEnter() override { events->push_back(label + ":enter"); }
  void OnGazeExit() override { events->push_back(label + ":exit"); }
  void OnGazeClick() override { events->push_back(label + ":click"); }
};

// A layer number, not a mask: the pointer gets 1 << 8 = 256.
constexpr int kInteraction = 8;

struct GazePointerTest : ::testing::Test {
  Events events;  // outlives the world: nothing may write to it while the scene unloads
  evacvr::test::World world;
  Node* head = nullptr;
  GazePointer* pointer = nullptr;

  // Physics and VR are installed before the pointer is added, and the loader is initialised before
  // the subsystems start. With the subsystems running, the pointer follows the view centre, as
  // most tests here expect.
  GazePointerTest() {
    engine::installPhysics(world.app);
    engine::installVr(world.app);
    head = &world.node("Head");
    pointer = &head->addComponent<GazePointer>();
    pointer->interactionLayerMask = 1 << kInteraction;
    runtime().initializeLoader();
    runtime().startSubsystems();
  }
  engine::HeadlessVrRuntime& runtime() {
    // The cast is to a reference, so a runtime of another type throws here instead of giving a
    // null pointer.
    return dynamic_cast<engine::HeadlessVrRuntime&>(*engine::vrRuntime(world.app));
  }
  engine::GazeInput& input() { return world.app.get<engine::GazeInput>(); }

  // A box at `pos` (on the interaction layer unless told) carrying a probe labelled `name`.
  Node& target(const std::string& name, glm::vec3 pos, int layer = kInteraction,
               Node* parent = nullptr) {
    Node& n = world.node(name, parent);
    n.setLocalPosition(pos);
    n.layer = layer;
    // The box reaches half a unit from its centre: one placed at z = 5 is met by the ray at 4.5.
    n.addComponent<engine::BoxCollider>();
    probe(n, name);
    return n;
  }
  // Can be called repeatedly for one node to give it several targets.
  Probe& probe(Node& n, const std::string& label) {
    auto& p = n.addComponent<Probe>();
    p.events = &events;
    p.label = label;
    return p;
  }
  // Yaw 0 looks along +z, and a positive yaw turns towards +x.
  void look(float yawDegrees) { head->setLocalRotation(engine::math::fromYawPitch(yawDegrees, 0)); }
  // Hands over the events so far and leaves the list empty. Calling it without using the result
  // discards events a test has no interest in.
  Events take() {
    Events out;
    out.swap(events);
    return out;
  }
};

TEST_F(GazePointerTest, MovingFromAToBExitsAThenEntersB) {
  target("A", {0, 0, 5});
  target("B", {5, 0, 5});
  world.frames(3);
  EXPECT_EQ(take(), (Events{"A:enter"})) << "enter only once while the gaze stays";
  EXPECT_TRUE(pointer->isGazingAtInteractive());

  // B stands at x = 5, z = 5, so exactly 45 degrees to the side.
  look(45);
  world.frames(2);
  EXPECT_EQ(take(), (Events{"A:exit", "B:enter"}));
  EXPECT_EQ(pointer->currentObject(), world.scene().find("B"));
}

TEST_F(GazePointerTest, NothingHitExitsAndForgets) {
  target("A", {0, 0, 5});
  world.frames(1);
  look(180);
  // Two frames but one exit: with the object forgotten in the first, the second has nothing left
  // to leave.
  world.frames(2);
  EXPECT_EQ(take(), (Events{"A:enter", "A:exit"}));
  EXPECT_EQ(pointer->currentObject(), nullptr);
  EXPECT_FALSE(pointer->isGazingAtInteractive());
  look(0);
  world.frames(1);
  EXPECT_EQ(take(), (Events{"A:enter"})) << "looking back is a new entry";
}

TEST_F(GazePointerTest, RayReachesMaxDistanceOnly) {
  target("Far", {0, 0, 10.6f});  // near face at 10.1
  // The default reach ends short of the near face at 10.1, while the 11 set below includes it.
  world.frames(1);
  EXPECT_TRUE(take().empty());
  pointer->maxDistance = 11;
  world.frames(1);
  EXPECT_EQ(take(), (Events{"Far:enter"}));
}

TEST_F(GazePointerTest, ObjectsOffTheInteractionLayerAreSeenButSilent) {
  target("A", {0, 0, 5});
  // Layer 0 is outside the pointer's mask, and the wall stands between the head and A. The ray
  // must still stop at it, otherwise A would be noticed through the wall.
  Node& wall = target("Wall", {0, 0, 3}, 0);
  world.frames(2);
  EXPECT_TRUE(take().empty()) << "the wall hides A and is not notified itself";
  EXPECT_EQ(pointer->currentObject(), &wall);
  EXPECT_FALSE(pointer->isGazingAtInteractive());

  wall.setActive(false);
  world.frames(1);
  EXPECT_EQ(take(), (Events{"A:enter"}));
  wall.setActive(true);
  world.frames(1);
  EXPECT_EQ(take(), (Events{"A:exit"})) << "leaving for a silent object still exits A";

  input().reportTouch();
  world.frames(1);
  EXPECT_TRUE(take().empty()) << "no click on a silent object";
}

TEST_F(GazePointerTest, ClickReachesHoveredObjectOnlyInTheFrameATouchBegins) {
  target("A", {0, 0, 5});
  world.frames(1);
  // Discards the enter event, so that clicks are all that remains to compare.
  take();

  input().reportTouch();
  // One touch and three frames: the click must not repeat in the later frames.
  world.frames(3);
  EXPECT_EQ(take(), (Events{"A:click"}));

  input().reportTouch(/*onViewerButton=*/true);
  world.frames(1);
  EXPECT_TRUE(take().empty()) << "a touch on the viewer's own button clicks nothing";

  look(180);
  world.frames(1);
  take();
  input().reportTouch();
  world.frames(1);
  EXPECT_TRUE(take().empty()) << "a touch while looking at nothing clicks nothing";
}

TEST_F(GazePointerTest, EnteringAndClickingInTheSameFrameEntersFirst) {
  target("A", {0, 0, 5});
  // Reported before the first frame, so hover and touch are both new in the same update.
  input().reportTouch();
  world.frames(1);
  EXPECT_EQ(take(), (Events{"A:enter", "A:click"}));
}

TEST_F(GazePointerTest, EveryTargetOnTheHitNodeIsNotified) {
  Node& a = target("A", {0, 0, 5});
  probe(a, "A2");
  a.addComponent<engine::Component>();  // not a gaze target: ignored
  probe(a, "Off").setEnabled(false);    // disabled: only the exit, which resets and harms nothing
  world.frames(1);
  input().reportTouch();
  world.frames(1);
  look(180);
  world.frames(1);
  // An event goes to all enabled probes of the node, in the order they were added, before the next
  // event starts. The disabled probe shows up in the exit alone.
  EXPECT_EQ(take(), (Events{"A:enter", "A2:enter", "A:click", "A2:click", "A:exit", "A2:exit",
                            "Off:exit"}));
}

TEST_F(GazePointerTest, ChildColliderNotifiesTheChildNotItsParent) {
  Node& parent = world.node("Parent");
  // The parent has the right layer and a probe but no collider, so the layer cannot be the reason
  // it stays silent. Targets are looked for on the node that was hit and not further up.
  parent.layer = kInteraction;
  probe(parent, "Parent");
  target("Child", {0, 0, 5}, kInteraction, &parent);
  world.frames(1);
  EXPECT_EQ(take(), (Events{"Child:enter"}));
  EXPECT_EQ(pointer->currentObject(), world.scene().find("Parent/Child"));
}

TEST_F(GazePointerTest, DestroyedHoveredNodeIsForgottenWithoutNotification) {
  Node& a = target("A", {0, 0, 5});
  // B waits behind A on the same line, so it is hit as soon as A is gone.
  target("B", {0, 0, 8});
  world.frames(1);
  a.destroy();
  world.frames(1);  // destroyed at the end of this frame
  EXPECT_EQ(pointer->currentObject(), nullptr);
  world.frames(1);
  // A was hovered when it was destroyed, yet there is no "A:exit" between the two entries.
  EXPECT_EQ(take(), (Events{"A:enter", "B:enter"}));
}

TEST_F(GazePointerTest, ADestroyedPointerStopsListeningForDestroys) {
  target("A", {0, 0, 5});
  world.frames(3);  // physics has stepped and watches the scene too
  // Counted after physics has subscribed; an earlier count would mix that subscription into the
  // difference of one expected below.
  const std::size_t listeners = world.scene().onNodeDestroying.slotCount();
  head->destroy();
  world.frames(1);
  EXPECT_EQ(world.scene().onNodeDestroying.slotCount(), listeners - 1);
  // Destroying another node fires the signal again, which would call a listener left behind by the
  // pointer.
  world.node("Other").destroy();
  world.frames(1);  // the pointer's listener must not run (ASan)
}

TEST_F(GazePointerTest, DisablingThePointerExitsTheHoveredObject) {
  target("A", {0, 0, 5});
  world.frames(1);
  // Deactivating the head node also stops its pointer, which must not leave A believing it is
  // still looked at.
  head->setActive(false);
  world.frames(1);
  EXPECT_EQ(take(), (Events{"A:enter", "A:exit"}));
  EXPECT_EQ(pointer->currentObject(), nullptr);

  head->setActive(true);
  world.frames(1);
  // Drops the new entry. A is hovered again at this point, so the unload does have a target that
  // could be told something.
  take();
  world.app.scenes().unload();
  EXPECT_TRUE(take().empty()) << "an unloading scene's targets are told nothing";
}

TEST_F(GazePointerTest, FlatScenesFollowTheScreenRayAndVrScenesTheViewCentre) {
  target("A", {0, 0, 5});
  target("B", {5, 0, 5});
  // This ray starts at x = 5 and runs along +z into B, while the head keeps facing A. Which of the
  // two gets the event shows which ray was used.
  world.app.emplace<engine::ScreenRaySource>().screenRay = [](engine::App&) {
    return std::optional<std::pair<glm::vec3, glm::vec3>>{{{5, 0, 0}, {0, 0, 1}}};
  };
  world.frames(1);
  EXPECT_EQ(take(), (Events{"A:enter"})) << "running: the view centre";

  // Stopping the subsystems is what makes the scene count as flat; the head and the boxes stay
  // where they are.
  runtime().stopSubsystems();
  world.frames(1);
  EXPECT_EQ(take(), (Events{"A:exit", "B:enter"})) << "flat: the screen point";

  // An empty optional means there is no screen point at the moment, and the pointer falls back to
  // the head's direction even in a flat scene.
  world.app.get<engine::ScreenRaySource>().screenRay = [](engine::App&) {
    return std::optional<std::pair<glm::vec3, glm::vec3>>{};
  };
  world.frames(1);
  EXPECT_EQ(take(), (Events{"B:exit", "A:enter"})) << "no screen point: the view centre";
}

}  // namespace

/*
 * Checks the headless VR runtime on its own, then inside a world whose frames drive it. The
 * runtime moves between off, initialized and running, and counts the calls it gets. Button presses
 * and new viewer parameters are held back until beginFrame() takes them in, so within a frame
 * every reader sees the same state. The remaining tests cover the component that starts the
 * runtime on activation and the install call that keeps a runtime already set.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/vr/HeadlessVrRuntime.h"
#include "engine/vr/Vr.h"
#include "engine/vr/VrModeController.h"
#include "tests/support/World.h"

using engine::HeadlessVrRuntime;
using engine::VrLoaderState;

namespace {

TEST(HeadlessVrRuntime, LoaderAndSubsystemsStateMachine) {
  HeadlessVrRuntime rt;
  EXPECT_FALSE(rt.isRunning());
  rt.startSubsystems();  // nothing to start without a loader
  EXPECT_EQ(rt.state(), VrLoaderState::Off);
  rt.initializeLoader();
  EXPECT_EQ(rt.state(), VrLoaderState::Initialized);
  EXPECT_FALSE(rt.isRunning());
  rt.startSubsystems();
  EXPECT_TRUE(rt.isRunning());
  rt.initializeLoader();  // again while running: stays running
  EXPECT_TRUE(rt.isRunning());
  rt.stopSubsystems();
  EXPECT_EQ(rt.state(), VrLoaderState::Initialized);
  rt.deinitializeLoader();
  EXPECT_EQ(rt.state(), VrLoaderState::Off);

  const auto& c = rt.calls();
  // Calls count even when they change nothing: the start without a loader and the repeated
  // initialize are both included. isRunning is 4 because the checks above asked four times.
  EXPECT_EQ(c.isRunning, 4);
  EXPECT_EQ(c.initializeLoader, 2);
  EXPECT_EQ(c.startSubsystems, 2);
  EXPECT_EQ(c.stopSubsystems, 1);
  EXPECT_EQ(c.deinitializeLoader, 1);
}

TEST(HeadlessVrRuntime, StopAndDeinitializeWhenNotRunningAreHarmless) {
  // The constructor argument starts the runtime with viewer parameters already stored. Releasing
  // the loader does not lose them.
  HeadlessVrRuntime rt(true);
  rt.stopSubsystems();
  rt.deinitializeLoader();
  rt.stopSubsystems();
  rt.deinitializeLoader();
  EXPECT_EQ(rt.state(), VrLoaderState::Off);
  EXPECT_TRUE(rt.hasStoredViewerParameters());
  EXPECT_EQ(rt.calls().stopSubsystems, 2);
  EXPECT_EQ(rt.calls().deinitializeLoader, 2);
  // Still usable afterwards.
  rt.initializeLoader();
  rt.startSubsystems();
  EXPECT_TRUE(rt.isRunning());
  // Releasing the loader of a running runtime takes the subsystems with it.
  rt.deinitializeLoader();
  EXPECT_EQ(rt.state(), VrLoaderState::Off);
}

TEST(HeadlessVrRuntime, ScanStoresParametersAndOffersThemFromTheNextFrame) {
  HeadlessVrRuntime rt;
  EXPECT_FALSE(rt.hasStoredViewerParameters());
  rt.beginFrame();
  // Storing takes effect at once, but the "new parameters" flag waits for the next beginFrame(),
  // so it cannot change in the middle of a frame.
  rt.scanViewerParameters();
  EXPECT_TRUE(rt.hasStoredViewerParameters());
  EXPECT_FALSE(rt.newViewerParametersAvailable());
  rt.beginFrame();
  EXPECT_TRUE(rt.newViewerParametersAvailable());
  rt.beginFrame();
  EXPECT_TRUE(rt.newViewerParametersAvailable()) << "available until reloaded";
  rt.reloadViewerParameters();
  EXPECT_FALSE(rt.newViewerParametersAvailable());
  EXPECT_EQ(rt.parametersReloaded(), 1);

  // Parameters from this call wait for the next frame in the same way as scanned ones.
  rt.provideNewParameters();
  EXPECT_FALSE(rt.newViewerParametersAvailable());
  rt.beginFrame();
  EXPECT_TRUE(rt.newViewerParametersAvailable());
  rt.reloadViewerParameters();
  rt.reloadViewerParameters();  // nothing new the second time
  // Three reload calls in this test, but only the two that found something new are counted.
  EXPECT_EQ(rt.parametersReloaded(), 2);
}

// Records what the viewer buttons read in each frame, as ViewkitStartup would see them.
struct ButtonProbe : engine::Component {
  // One pair per frame, gear first and close second.
  std::vector<std::pair<bool, bool>> seen;
  void update() override {
    auto* rt = engine::vrRuntime(app());
    seen.emplace_back(rt->gearButtonPressed(), rt->closeButtonPressed());
  }
};

TEST(HeadlessVrRuntime, ViewerButtonsReadPressedInExactlyOneFrame) {
  evacvr::test::World world;
  engine::installVr(world.app);
  // A second latch in the same frame would clear a press before update() could read it, and would
  // double the beginFrame count below.
  engine::installVr(world.app);  // idempotent: one latch per frame
  auto& rt = dynamic_cast<HeadlessVrRuntime&>(*engine::vrRuntime(world.app));
  auto& probe = world.node("Probe").addComponent<ButtonProbe>();

  world.frames(1);
  // Pressed between frames, so the next frame reads true and the one after it false.
  rt.pressGear();
  world.frames(2);
  rt.pressClose();
  rt.pressGear();
  world.frames(2);

  using P = std::pair<bool, bool>;
  // The 1 + 2 + 2 frames run above give five pairs. Both buttons pressed together show in the same
  // frame, the fourth.
  EXPECT_EQ(probe.seen,
            (std::vector<P>{
                {false, false}, {true, false}, {false, false}, {true, true}, {false, false}}));
  EXPECT_EQ(rt.calls().beginFrame, 5);
}

TEST(VrModeController, StartsTheRuntimeOnceWhenFirstActivated) {
  evacvr::test::World world;
  engine::installVr(world.app);
  auto& rt = dynamic_cast<HeadlessVrRuntime&>(*engine::vrRuntime(world.app));
  world.node("VrMode").addComponent<engine::VrModeController>();
  // Three frames with one initialize and one start: the controller acts on activation, not in each
  // frame.
  world.frames(3);
  EXPECT_TRUE(rt.isRunning());
  EXPECT_EQ(rt.calls().initializeLoader, 1);
  EXPECT_EQ(rt.calls().startSubsystems, 1);
}

TEST(VrModeController, WithoutRuntimeLogsAnError) {
  evacvr::test::World world;
  engine::setVrRuntime(world.app, nullptr);  // the world installs one; take it away
  world.node("VrMode").addComponent<engine::VrModeController>();
  world.frames(1);
  EXPECT_TRUE(world.logged("VrModeController: no VR runtime installed"));
}

TEST(VrLayer, InstallKeepsARuntimeSetBeforehandAndRegistersTypes) {
  evacvr::test::World world;
  auto own = std::make_unique<HeadlessVrRuntime>(true);
  // Taken before the move, because setVrRuntime takes over the ownership; the raw pointer is only
  // compared afterwards.
  HeadlessVrRuntime* ownPtr = own.get();
  engine::setVrRuntime(world.app, std::move(own));
  engine::installVr(world.app);
  EXPECT_EQ(engine::vrRuntime(world.app), ownPtr);

  engine::registerVrTypes(world.app.registry);
  // Types and fields are looked up by these strings, so renaming one in the registration breaks
  // the lookup. The ASSERT stops the test before a null gp would be used.
  const auto* gp = world.app.registry.find("GazePointer");
  ASSERT_NE(gp, nullptr);
  EXPECT_NE(gp->field("maxDistance"), nullptr);
  EXPECT_NE(gp->field("interactionLayerMask"), nullptr);
  EXPECT_NE(world.app.registry.find("VrModeController"), nullptr);
}

}  // namespace

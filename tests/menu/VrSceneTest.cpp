// Leaving VR and VR start-up against the headless runtime and device.
#include <gtest/gtest.h>

#include "Scripts/Data/ExitVR.h"
#include "Scripts/Data/ViewkitStartup.h"
#include "engine/device/HeadlessDevice.h"
#include "engine/vr/HeadlessVrRuntime.h"
#include "engine/vr/VrModeController.h"
#include "tests/support/World.h"

using evacvr::test::World;

namespace {

// Looks the runtime up on each call, so one swapped in through setVrRuntime is the one returned.
// The reference cast throws std::bad_cast if it is not the headless kind.
engine::HeadlessVrRuntime& runtime(World& w) {
  return dynamic_cast<engine::HeadlessVrRuntime&>(*engine::vrRuntime(w.app));
}
engine::HeadlessDevice& device(World& w) {
  return dynamic_cast<engine::HeadlessDevice&>(*engine::device(w.app));
}

// Runs once with the runtime started and once with it untouched. Messages, call counts and final
// state must be the same, so ExitVR may not skip its steps when VR is already off.
TEST(ExitVR, StopsTheRuntimeWithFourMessagesThenTurnsToPortrait) {
  for (bool running : {true, false}) {
    World w;
    if (running) {
      runtime(w).initializeLoader();
      runtime(w).startSubsystems();
      // Starts away from Portrait, so the turn back is a real change.
      device(w).setOrientation(engine::Orientation::LandscapeLeft);
    }
    w.node("Flat").addComponent<evacvr::ExitVR>();
    EXPECT_TRUE(w.logTexts().empty()) << "nothing before the first frame";
    w.frames(1);
    EXPECT_EQ(w.logTexts(), (std::vector<std::string>{"Stopping XR...", "XR stopped.",
                                                      "Deinitializing XR...", "XR deinitialized."}))
        << "running: " << running;
    EXPECT_EQ(runtime(w).state(), engine::VrLoaderState::Off);
    EXPECT_EQ(runtime(w).calls().stopSubsystems, 1);
    EXPECT_EQ(runtime(w).calls().deinitializeLoader, 1);
    EXPECT_EQ(device(w).orientation(), engine::Orientation::Portrait);
    // Compares the last request alone, because the running pass has already added LandscapeLeft to
    // the list itself.
    EXPECT_EQ(device(w).orientationRequests().back(), engine::Orientation::Portrait);
  }
}

TEST(ViewkitStartup, PreparesThePhoneAndScansOnFirstUse) {
  World w;
  w.node("Viewer").addComponent<evacvr::ViewkitStartup>();
  w.frames(1);
  // Compares the whole list, so a second orientation request would fail too.
  EXPECT_EQ(device(w).orientationRequests(),
            std::vector<engine::Orientation>{engine::Orientation::LandscapeLeft});
  EXPECT_EQ(device(w).sleepTimeout(), engine::SleepTimeout::NeverSleep);
  EXPECT_EQ(device(w).brightness(), 1.0f);
  EXPECT_EQ(runtime(w).calls().scanViewerParameters, 1) << "never paired: scan at once";
  EXPECT_EQ(runtime(w).calls().refreshScreenParameters, 1) << "the per-frame step ran too";
  w.frames(1);
  EXPECT_EQ(runtime(w).parametersReloaded(), 1) << "the scan's parameters taken up next frame";
  EXPECT_EQ(runtime(w).calls().refreshScreenParameters, 2);
}

TEST(ViewkitStartup, StoredParametersNeedNoScan) {
  World w;
  // Swapped in before ViewkitStartup exists, so its first frame already finds a runtime with
  // stored parameters.
  engine::setVrRuntime(w.app, std::make_unique<engine::HeadlessVrRuntime>(true));
  w.node("Viewer").addComponent<evacvr::ViewkitStartup>();
  w.frames(3);
  EXPECT_EQ(runtime(w).calls().scanViewerParameters, 0);
}

TEST(ViewkitStartup, GearScansAgainAndCloseQuits) {
  World w;
  w.node("Viewer").addComponent<evacvr::ViewkitStartup>();
  w.frames(3);
  runtime(w).pressGear();
  w.frames(1);
  // Two scans: the one on first use, since this runtime has nothing stored, and the one for the
  // gear press.
  EXPECT_EQ(runtime(w).calls().scanViewerParameters, 2);
  // Read after the second scan but before its parameters are taken up, so the next frame must add
  // exactly one.
  const int reloaded = runtime(w).parametersReloaded();
  w.frames(1);
  EXPECT_EQ(runtime(w).parametersReloaded(), reloaded + 1) << "new parameters taken up next frame";
  EXPECT_EQ(device(w).quitCalls(), 0);
  runtime(w).pressClose();
  w.frames(1);
  EXPECT_EQ(device(w).quitCalls(), 1);
}

TEST(VrModeController, StartsTheRuntimeInAVrScene) {
  World w;
  w.node("Rig").addComponent<engine::VrModeController>();
  w.frames(1);
  EXPECT_EQ(runtime(w).state(), engine::VrLoaderState::Running);
}

}  // namespace

#pragma once
// The runtime of the headless face: a state machine (loader off -> initialized -> running) that
// counts every call, driven by the operations above and by the participant script's viewer steps.
// pressGear / pressClose / provideNewParameters take effect at the next beginFrame(). A scan
// stores parameters at once and makes new parameters available from the next frame on, the way a
// pairing completes after the frame that started it.

#include "engine/vr/VrRuntime.h"

namespace engine {

enum class VrLoaderState { Off, Initialized, Running };

class HeadlessVrRuntime : public VrRuntime {
 public:
  struct Calls {
    int isRunning = 0;
    int initializeLoader = 0;
    int startSubsystems = 0;
    int stopSubsystems = 0;
    int deinitializeLoader = 0;
    int hasStoredViewerParameters = 0;
    int scanViewerParameters = 0;
    int newViewerParametersAvailable = 0;
    int reloadViewerParameters = 0;
    int refreshScreenParameters = 0;
    int gearButtonPressed = 0;
    int closeButtonPressed = 0;
    int beginFrame = 0;
  };

  // A fresh device has never been paired with a viewer unless told otherwise.
  explicit HeadlessVrRuntime(bool storedViewerParameters = false)
      : stored_(storedViewerParameters) {}

  bool isRunning() override;
  void initializeLoader() override;
  void startSubsystems() override;
  void stopSubsystems() override;
  void deinitializeLoader() override;
  bool hasStoredViewerParameters() override;
  void scanViewerParameters() override;
  bool newViewerParametersAvailable() override;
  void reloadViewerParameters() override;
  void refreshScreenParameters() override;
  bool gearButtonPressed() override;
  bool closeButtonPressed() override;
  void beginFrame() override;

  // Participant-script viewer steps.
  void pressGear() { gearPending_ = true; }
  void pressClose() { closePending_ = true; }
  void provideNewParameters() { paramsPending_ = true; }

  VrLoaderState state() const { return state_; }
  const Calls& calls() const { return calls_; }
  // Parameters reloaded so far (each reload takes up the newest available set).
  int parametersReloaded() const { return reloaded_; }

 private:
  VrLoaderState state_ = VrLoaderState::Off;
  Calls calls_;
  bool stored_;
  bool newAvailable_ = false;
  bool paramsPending_ = false;
  bool gearPending_ = false;
  bool closePending_ = false;
  bool gearThisFrame_ = false;
  bool closeThisFrame_ = false;
  int reloaded_ = 0;
};

}  // namespace engine

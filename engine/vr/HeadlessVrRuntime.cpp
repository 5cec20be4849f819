/*
 * Simulates a VR runtime in memory. Loader calls move a three-state machine, and a call that does
 * not fit the current state changes nothing but its counter. Button presses and new parameters
 * wait in pending flags until beginFrame() moves them into the flags that the queries read.
 */
#include "engine/vr/HeadlessVrRuntime.h"

namespace engine {

bool HeadlessVrRuntime::isRunning() {
  ++calls_.isRunning;
  return state_ == VrLoaderState::Running;
}

void HeadlessVrRuntime::initializeLoader() {
  ++calls_.initializeLoader;
  if (state_ == VrLoaderState::Off) state_ = VrLoaderState::Initialized;
}

void HeadlessVrRuntime::startSubsystems() {
  ++calls_.startSubsystems;
  // Without an initialized loader there is nothing to start.
  if (state_ == VrLoaderState::Initialized) state_ = VrLoaderState::Running;
}

void HeadlessVrRuntime::stopSubsystems() {
  ++calls_.stopSubsystems;
  if (state_ == VrLoaderState::Running) state_ = VrLoaderState::Initialized;
}

void HeadlessVrRuntime::deinitializeLoader() {
  ++calls_.deinitializeLoader;
  // Releasing the loader of a running runtime stops its subsystems with it.
  state_ = VrLoaderState::Off;
}

bool HeadlessVrRuntime::hasStoredViewerParameters() {
  ++calls_.hasStoredViewerParameters;
  return stored_;
}

void HeadlessVrRuntime::scanViewerParameters() {
  ++calls_.scanViewerParameters;
  stored_ = true;
  paramsPending_ = true;
}

bool HeadlessVrRuntime::newViewerParametersAvailable() {
  ++calls_.newViewerParametersAvailable;
  return newAvailable_;
}

void HeadlessVrRuntime::reloadViewerParameters() {
  ++calls_.reloadViewerParameters;
  // Counts only when a new set was waiting, so two reloads after one scan raise reloaded_ by one.
  if (newAvailable_) ++reloaded_;
  newAvailable_ = false;
}

void HeadlessVrRuntime::refreshScreenParameters() {
  ++calls_.refreshScreenParameters;
}

bool HeadlessVrRuntime::gearButtonPressed() {
  ++calls_.gearButtonPressed;
  return gearThisFrame_;
}

bool HeadlessVrRuntime::closeButtonPressed() {
  ++calls_.closeButtonPressed;
  return closeThisFrame_;
}

void HeadlessVrRuntime::beginFrame() {
  ++calls_.beginFrame;
  gearThisFrame_ = gearPending_;
  closeThisFrame_ = closePending_;
  // A press lives for one frame: the next beginFrame() copies the cleared flag over it.
  gearPending_ = closePending_ = false;
  // Unlike the buttons, newAvailable_ stays up over later frames until a reload takes it. stored_
  // is set here too because provideNewParameters() raises only the pending flag.
  if (paramsPending_) {
    stored_ = true;
    newAvailable_ = true;
    paramsPending_ = false;
  }
}

}  // namespace engine

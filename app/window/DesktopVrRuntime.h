#pragma once
// The VR runtime of the windowed face. Stereo runs on the desktop once started; the viewer's
// profile (its lenses and eye distance) is kept in the user's config directory as viewer.json.
// A scan opens a chooser of built-in profiles, which the window draws and the participant picks
// from; the pick is stored and becomes "new parameters available" from the next frame on.
// Button presses reach it from the window and count in the frame after, like the headless one.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/vr/VrRuntime.h"

namespace evacvr {

struct ViewerProfile {
  std::string name = "Generic viewer";
  float interpupillaryDistance = 0.064f;  // metres
  float fieldOfView = 60;                 // vertical, per eye, degrees
  float k1 = 0.22f, k2 = 0.24f;           // barrel distortion coefficients
};

// The built-in profiles the chooser offers.
const std::vector<ViewerProfile>& builtInViewerProfiles();

// $XDG_CONFIG_HOME/evacvr, else ~/.config/evacvr; empty when neither is known.
std::string defaultConfigDir();

// Profile file reading and writing; false and `error` on a missing, malformed or implausible file.
bool loadViewerProfile(const std::string& path, ViewerProfile& out, std::string& error);
bool saveViewerProfile(const std::string& path, const ViewerProfile& p, std::string& error);

class DesktopVrRuntime : public engine::VrRuntime {
 public:
  DesktopVrRuntime(engine::Log& log, std::string configDir);

  bool isRunning() override { return running_; }
  void initializeLoader() override { initialized_ = true; }
  void startSubsystems() override;
  void stopSubsystems() override { running_ = false; }
  void deinitializeLoader() override;
  bool hasStoredViewerParameters() override;
  void scanViewerParameters() override { chooserOpen_ = true; }
  bool newViewerParametersAvailable() override { return newAvailable_; }
  void reloadViewerParameters() override;
  void refreshScreenParameters() override {}
  bool gearButtonPressed() override { return gearThisFrame_; }
  bool closeButtonPressed() override { return closeThisFrame_; }
  void beginFrame() override;

  // From the window.
  void pressGear() { gearPending_ = true; }
  void pressClose() { closePending_ = true; }
  bool chooserOpen() const { return chooserOpen_; }
  // Picks a built-in profile in the open chooser; stores it. False for an index out of range.
  bool choose(std::size_t index);

  // The profile the view uses now (the stored one once reloaded, else the default).
  const ViewerProfile& profile() const { return profile_; }
  std::string profilePath() const;

 private:
  engine::Log& log_;
  std::string configDir_;
  ViewerProfile profile_;
  bool initialized_ = false, running_ = false;
  bool chooserOpen_ = false;
  std::optional<ViewerProfile> pendingChoice_;  // taken up by the next reload
  bool newPending_ = false, newAvailable_ = false;
  bool gearPending_ = false, closePending_ = false;
  bool gearThisFrame_ = false, closeThisFrame_ = false;
};

}  // namespace evacvr

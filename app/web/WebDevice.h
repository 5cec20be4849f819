#pragma once
// The device of the page. A page cannot set the phone's brightness or orientation by itself (the
// start page locks landscape on its tap), so those are kept as asked; the screen is kept awake
// while the sleep time-out is NeverSleep; an address opens in a new tab; quitting leaves the page
// open with "you may close this page" in the participant's language.

#include <string>

#include "engine/core/App.h"
#include "engine/device/Device.h"

namespace evacvr {

class WebDevice : public engine::Device {
 public:
  explicit WebDevice(engine::App& app) : Device(app.log), app_(app) {}

  void setOrientation(engine::Orientation o) override { orientation_ = o; }
  engine::Orientation orientation() const override { return orientation_; }
  void quit() override;
  bool quitRequested() const override { return quit_; }

 protected:
  void applySleepTimeout(int seconds) override;
  void applyBrightness(float) override {}
  bool openCheckedUrl(const std::string& url) override;

 private:
  engine::App& app_;
  engine::Orientation orientation_ = engine::Orientation::LandscapeLeft;
  bool quit_ = false;
};

}  // namespace evacvr

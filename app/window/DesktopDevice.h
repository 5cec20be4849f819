#pragma once
// The device of the windowed face. The desktop has no screen orientation or brightness of its own
// to set (changing the display's gamma would reach every other program), so those are kept as
// asked; the sleep time-out holds the screen saver off; addresses open in the desktop's browser
// through xdg-open, started with an argument vector (never a shell) after the https check of
// engine::Device.

#include <vector>

#include <sys/types.h>

#include "engine/device/Device.h"

namespace evacvr {

class DesktopDevice : public engine::Device {
 public:
  explicit DesktopDevice(engine::Log& log) : Device(log) {}
  ~DesktopDevice() override;

  void setOrientation(engine::Orientation o) override { orientation_ = o; }
  engine::Orientation orientation() const override { return orientation_; }
  void quit() override { quit_ = true; }
  bool quitRequested() const override { return quit_; }
  float brightness() const { return brightness_; }

 protected:
  void applySleepTimeout(int seconds) override;
  void applyBrightness(float level) override { brightness_ = level; }
  bool openCheckedUrl(const std::string& url) override;

 private:
  void reapChildren();

  engine::Orientation orientation_ = engine::Orientation::LandscapeLeft;
  float brightness_ = 1;
  bool quit_ = false;
  std::vector<pid_t> children_;
};

}  // namespace evacvr

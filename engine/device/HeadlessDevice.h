#pragma once
// The device of the headless face: records everything it was asked, for tests and pilot runs.
// Nothing is opened; accepted addresses are only recorded.

#include <optional>
#include <vector>

#include "engine/device/Device.h"

namespace engine {

class HeadlessDevice : public Device {
 public:
  explicit HeadlessDevice(Log& log) : Device(log) {}

  void setOrientation(Orientation orientation) override;
  Orientation orientation() const override { return orientation_; }
  void quit() override { ++quitCalls_; }
  bool quitRequested() const override { return quitCalls_ > 0; }

  // Every orientation asked for, in order.
  const std::vector<Orientation>& orientationRequests() const { return orientations_; }
  std::optional<int> sleepTimeout() const { return sleepTimeout_; }
  std::optional<float> brightness() const { return brightness_; }
  int quitCalls() const { return quitCalls_; }
  const std::vector<std::string>& openedUrls() const { return opened_; }

 protected:
  void applySleepTimeout(int seconds) override { sleepTimeout_ = seconds; }
  void applyBrightness(float level) override { brightness_ = level; }
  bool openCheckedUrl(const std::string& url) override;

 private:
  Orientation orientation_ = Orientation::Portrait;
  std::vector<Orientation> orientations_;
  std::optional<int> sleepTimeout_;
  std::optional<float> brightness_;
  int quitCalls_ = 0;
  std::vector<std::string> opened_;
};

}  // namespace engine

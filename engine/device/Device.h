#pragma once
// The phone as the system uses it: screen orientation, sleep time-out, brightness, quitting and
// opening an address in the browser. The checks live here so that every face applies them:
// brightness is kept to 0..1, a negative time-out other than NeverSleep is refused, and only
// https: addresses with a host are opened (anything else is refused with a warning).

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class App;
class Log;

enum class Orientation { Portrait, LandscapeLeft, LandscapeRight, Auto };

struct SleepTimeout {
  static constexpr int NeverSleep = -1;
};

class Device {
 public:
  explicit Device(Log& log) : log_(log) {}
  virtual ~Device() = default;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  virtual void setOrientation(Orientation orientation) = 0;
  virtual Orientation orientation() const = 0;
  // Seconds of inactivity before the screen sleeps, or SleepTimeout::NeverSleep.
  void setSleepTimeout(int seconds);
  // 0 (darkest) .. 1 (brightest); values outside are clamped, NaN is ignored.
  void setBrightness(float level);
  virtual void quit() = 0;
  virtual bool quitRequested() const = 0;
  // False (and a warning) for anything but an https: address with a host, or when the opener fails.
  bool openUrl(const std::string& url);

 protected:
  virtual void applySleepTimeout(int seconds) = 0;
  virtual void applyBrightness(float level) = 0;
  virtual bool openCheckedUrl(const std::string& url) = 0;
  Log& log() { return log_; }

 private:
  Log& log_;
};

// Whether an address is one the device may open: https scheme and a non-empty host, no spaces or
// control characters.
bool isOpenableUrl(std::string_view url);

// Holds the context's device; components reach it through device().
struct DeviceService {
  std::unique_ptr<Device> device;
};

// The installed device, or nullptr before installDevice / setDevice.
Device* device(App& app);
// Replaces the device (the windowed face installs its own); safe before or after installDevice.
void setDevice(App& app, std::unique_ptr<Device> device);
// Installs the headless device unless one is set. Idempotent.
void installDevice(App& app);

}  // namespace engine

/*
 * Checks each request to the phone before it reaches a concrete device, and keeps the one device
 * of a context. The public setters clamp or refuse bad values and then call the protected hooks,
 * so an implementation receives only values that passed. The device sits in a DeviceService in the
 * App, which device() looks up and setDevice() fills.
 */
#include "engine/device/Device.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/App.h"
#include "engine/device/HeadlessDevice.h"

namespace engine {

namespace {

struct DeviceInstalled {};

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The host of an authority: without "user@" and ":port" (an IPv6 literal keeps its colons).
std::string_view hostOf(std::string_view authority) {
  // The last '@' ends the user part: "a@b@host" gives "host".
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (!authority.empty() && authority.front() == '[') {
    auto close = authority.find(']');
    // "[::1]:80" gives "::1"; a missing bracket gives an empty host, which isOpenableUrl refuses.
    return close == std::string_view::npos ? std::string_view{} : authority.substr(1, close - 1);
  }
  return authority.substr(0, authority.find(':'));
}

// Control characters would let an address forge lines in a plain-text log.
std::string printable(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

}  // namespace

bool isOpenableUrl(std::string_view url) {
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  constexpr std::string_view prefix = "https://";
  if (url.size() < prefix.size() || !iequals(url.substr(0, prefix.size()), prefix)) return false;
  std::string_view rest = url.substr(prefix.size());
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  return !hostOf(authority).empty();
}

void Device::setSleepTimeout(int seconds) {
  if (seconds < 0 && seconds != SleepTimeout::NeverSleep) {
    log_.warning("Refused sleep time-out: " + std::to_string(seconds));
    return;
  }
  applySleepTimeout(seconds);
}

void Device::setBrightness(float level) {
  // NaN has to be caught first, because its comparisons are all false and std::clamp would pass it
  // through.
  if (std::isnan(level)) {
    log_.warning("Refused screen brightness: not a number");
    return;
  }
  applyBrightness(std::clamp(level, 0.0f, 1.0f));
}

bool Device::openUrl(const std::string& url) {
  if (!isOpenableUrl(url)) {
    log_.warning("Refused to open address: " + printable(url));
    return false;
  }
  return openCheckedUrl(url);
}

Device* device(App& app) {
  auto* service = app.find<DeviceService>();
  return service ? service->device.get() : nullptr;
}

void setDevice(App& app, std::unique_ptr<Device> dev) {
  app.state<DeviceService>().device = std::move(dev);
}

void installDevice(App& app) {
  if (app.find<DeviceInstalled>()) return;
  app.emplace<DeviceInstalled>();
  // A device set beforehand is kept.
  if (!device(app)) setDevice(app, std::make_unique<HeadlessDevice>(app.log));
}

}  // namespace engine

/*
 * Keeps the latest orientation beside a history of requests, and reports each checked address as
 * opened.
 */
#include "engine/device/HeadlessDevice.h"

namespace engine {

void HeadlessDevice::setOrientation(Orientation orientation) {
  orientation_ = orientation;
  orientations_.push_back(orientation);
}

bool HeadlessDevice::openCheckedUrl(const std::string& url) {
  opened_.push_back(url);
  return true;
}

}  // namespace engine

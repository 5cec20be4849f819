/*
 * Keeps the viewer's profile and the runtime's state for the desktop. A stored profile is read at
 * construction; a later pick from the chooser goes to disk and to pendingChoice_, and reaches
 * profile_ only through reloadViewerParameters. Button presses and the news of a pick wait in
 * pending flags until beginFrame moves them to the ones callers read, so beginFrame has to run
 * once a frame.
 */
#include "app/window/DesktopVrRuntime.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace evacvr {

namespace {

bool plausible(const ViewerProfile& p) {
  // The limits are inclusive, and NaN or infinity fails. An eye distance given in millimetres, 64
  // for 0.064, is turned away here.
  auto within = [](float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; };
  return !p.name.empty() && within(p.interpupillaryDistance, 0.03f, 0.1f) &&
         within(p.fieldOfView, 20, 140) && within(p.k1, -1, 2) && within(p.k2, -1, 2);
}

}  // namespace

const std::vector<ViewerProfile>& builtInViewerProfiles() {
  static const std::vector<ViewerProfile> kProfiles = {
      {"Generic viewer", 0.064f, 60, 0.22f, 0.24f},
      {"Wide-lens viewer", 0.064f, 70, 0.34f, 0.55f},
      {"Narrow viewer", 0.060f, 50, 0.15f, 0.10f},
      {"No lenses (flat)", 0.064f, 60, 0, 0},
  };
  return kProfiles;
}

std::string defaultConfigDir() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Only an absolute path counts: a relative XDG_CONFIG_HOME such as "conf" is passed over and
  // HOME is tried instead.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/evacvr";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.config/evacvr";
  return {};
}

bool loadViewerProfile(const std::string& path, ViewerProfile& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "no viewer profile at " + path;
    return false;
  }
  // With exceptions off, bad syntax gives a discarded value to test instead of a throw.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "viewer profile " + path + " is not a JSON object";
    return false;
  }
  // Filled apart from `out`, so the caller's profile is unchanged on failure; a missing key or a
  // wrong type throws from at() or get().
  ViewerProfile p;
  try {
    p.name = j.at("name").get<std::string>();
    p.interpupillaryDistance = j.at("interpupillaryDistance").get<float>();
    p.fieldOfView = j.at("fieldOfView").get<float>();
    p.k1 = j.at("k1").get<float>();
    p.k2 = j.at("k2").get<float>();
  } catch (const nlohmann::json::exception& e) {
    error = "viewer profile " + path + ": " + e.what();
    return false;
  }
  if (!plausible(p)) {
    error = "viewer profile " + path + " holds implausible values";
    return false;
  }
  out = p;
  return true;
}

bool saveViewerProfile(const std::string& path, const ViewerProfile& p, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // An error here is not reported by itself: without the directory the open below fails and gives
  // the message.
  fs::create_directories(fs::path(path).parent_path(), ec);
  const std::string temp = path + ".tmp";
  {
    // The inner block closes the file before it is renamed.
    std::ofstream out(temp, std::ios::trunc);
    out << nlohmann::json{{"name", p.name},
                          {"interpupillaryDistance", p.interpupillaryDistance},
                          {"fieldOfView", p.fieldOfView},
                          {"k1", p.k1},
                          {"k2", p.k2}}
               .dump(2)
        << "\n";
    if (!out) {
      error = "cannot write " + temp;
      return false;
    }
  }
  // A replaced file is never left half-written.
  fs::rename(temp, path, ec);
  if (ec) {
    error = "cannot store " + path + ": " + ec.message();
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

DesktopVrRuntime::DesktopVrRuntime(engine::Log& log, std::string configDir)
    : log_(log), configDir_(std::move(configDir)) {
  std::string error;
  ViewerProfile stored;
  if (!configDir_.empty() && loadViewerProfile(profilePath(), stored, error)) profile_ = stored;
}

std::string DesktopVrRuntime::profilePath() const {
  return configDir_ + "/viewer.json";
}

void DesktopVrRuntime::startSubsystems() {
  // Without initializeLoader first, the start does nothing.
  if (initialized_) running_ = true;
}

void DesktopVrRuntime::deinitializeLoader() {
  running_ = false;
  initialized_ = false;
}

bool DesktopVrRuntime::hasStoredViewerParameters() {
  if (configDir_.empty()) return false;
  ViewerProfile p;
  std::string error;
  return loadViewerProfile(profilePath(), p, error);
}

bool DesktopVrRuntime::choose(std::size_t index) {
  const auto& profiles = builtInViewerProfiles();
  if (!chooserOpen_ || index >= profiles.size()) return false;
  chooserOpen_ = false;
  std::string error;
  if (configDir_.empty() || !saveViewerProfile(profilePath(), profiles[index], error)) {
    log_.warning(configDir_.empty() ? "no config directory; the viewer profile is not stored"
                                    : error);
  }
  // Set even when storing failed, so the pick still takes effect in this run.
  pendingChoice_ = profiles[index];
  newPending_ = true;
  return true;
}

void DesktopVrRuntime::reloadViewerParameters() {
  std::string error;
  ViewerProfile stored;
  // The pick goes before the file, which may be missing or older when the store failed.
  if (pendingChoice_) {
    profile_ = *pendingChoice_;
  } else if (!configDir_.empty() && loadViewerProfile(profilePath(), stored, error)) {
    profile_ = stored;
  }
  pendingChoice_.reset();
  newAvailable_ = false;
}

void DesktopVrRuntime::beginFrame() {
  gearThisFrame_ = gearPending_;
  closeThisFrame_ = closePending_;
  // Clearing the pending flags makes a press last one frame: this call raises it, the next one
  // drops it unless it was pressed again.
  gearPending_ = closePending_ = false;
  if (newPending_) newAvailable_ = true;
  newPending_ = false;
}

}  // namespace evacvr

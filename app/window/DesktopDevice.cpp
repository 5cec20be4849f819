/*
 * Carries out device requests on the desktop through SDL and child processes. Each started child
 * stays in children_ until it has ended; openCheckedUrl and the destructor collect ended ones
 * without waiting for the rest.
 */
#include "app/window/DesktopDevice.h"

#include <SDL2/SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"

extern char** environ;

namespace evacvr {

DesktopDevice::~DesktopDevice() {
  reapChildren();
}

void DesktopDevice::applySleepTimeout(int seconds) {
  if (seconds == engine::SleepTimeout::NeverSleep)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

bool DesktopDevice::openCheckedUrl(const std::string& url) {
  reapChildren();
  std::string program = "xdg-open";
  std::string address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  // posix_spawnp returns the error number itself, so strerror gets rc and not errno.
  if (rc != 0) {
    log().warning("Could not open address: " + std::string(std::strerror(rc)));
    return false;
  }
  children_.push_back(pid);
  return true;
}

void DesktopDevice::reapChildren() {
  // With WNOHANG, 0 means still running and keeps the pid; the pid itself (ended) or -1 (nothing
  // to wait for) drops it.
  children_.erase(std::remove_if(children_.begin(), children_.end(),
                                 [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; }),
                  children_.end());
}

}  // namespace evacvr

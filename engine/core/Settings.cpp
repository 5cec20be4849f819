/*
 * Resolves a named setting when it is read, so a later set or environment change shows in the next
 * get.
 */
#include "engine/core/Settings.h"

#include <cstdlib>

namespace engine {

void Settings::declare(const std::string& name, const std::string& envVar,
                       const std::string& fallback) {
  // Leaves any value already set in place, so set and declare may come in either order.
  auto& e = entries_[name];
  e.envVar = envVar;
  e.fallback = fallback;
}

void Settings::set(const std::string& name, const std::string& value) {
  entries_[name].value = value;
}

std::string Settings::get(const std::string& name) const {
  auto it = entries_.find(name);
  if (it == entries_.end()) return {};
  const Entry& e = it->second;
  if (e.value) return *e.value;
  if (!e.envVar.empty()) {
    // An environment variable that is set but empty counts as absent.
    if (const char* env = std::getenv(e.envVar.c_str()); env && *env) return env;
  }
  return e.fallback;
}

}  // namespace engine

#pragma once
// Named settings (endpoints, website). Values come from the command line or the environment,
// never from scene files; every setting has a default.

#include <map>
#include <optional>
#include <string>

namespace engine {

class Settings {
 public:
  // Declares a setting with its environment variable and default value.
  void declare(const std::string& name, const std::string& envVar, const std::string& fallback);
  // A command-line value wins over the environment and the default.
  void set(const std::string& name, const std::string& value);
  std::string get(const std::string& name) const;
  bool has(const std::string& name) const { return entries_.count(name) != 0; }

 private:
  struct Entry {
    std::string envVar;
    std::string fallback;
    std::optional<std::string> value;
  };
  std::map<std::string, Entry> entries_;
};

}  // namespace engine

#pragma once
// Options of one sub-command: "--name value" pairs and bare "--flag"s, each at most once.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace collect {

struct Options {
  std::map<std::string, std::string> values;
  std::set<std::string> flags;

  const std::string* get(const std::string& name) const;
  bool has(const std::string& name) const { return flags.count(name) > 0; }
};

std::optional<Options> parseOptions(const std::vector<std::string>& args,
                                    const std::set<std::string>& withValue,
                                    const std::set<std::string>& flags, std::string& error);

// $XDG_DATA_HOME/evacvr/responses.sqlite, or ~/.local/share/evacvr/responses.sqlite.
std::string defaultDatabasePath();

}  // namespace collect

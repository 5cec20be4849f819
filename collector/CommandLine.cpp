/*
 * Sorts a sub-command's arguments into values and flags, stopping at the first bad one with the
 * reason in error, and builds the default database path.
 */
#include "collector/CommandLine.h"

#include <cstdlib>

#include "engine/io/UserDataFolder.h"

namespace collect {

// Null when the option was not given; otherwise the pointer leads into this object's map and must
// not outlive it.
const std::string* Options::get(const std::string& name) const {
  const auto it = values.find(name);
  return it == values.end() ? nullptr : &it->second;
}

std::optional<Options> parseOptions(const std::vector<std::string>& args,
                                    const std::set<std::string>& withValue,
                                    const std::set<std::string>& flags, std::string& error) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (withValue.count(a)) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return std::nullopt;
      }
      // The next argument is the value whatever it looks like: "--a --b" stores "--b" under "--a",
      // and ++i keeps the loop from reading it again.
      if (!options.values.emplace(a, args[++i]).second) {
        error = a + " given twice";
        return std::nullopt;
      }
    } else if (flags.count(a)) {
      if (!options.flags.insert(a).second) {
        error = a + " given twice";
        return std::nullopt;
      }
    } else {
      error = "unknown argument \"" + a + "\"";
      return std::nullopt;
    }
  }
  return options;
}

std::string defaultDatabasePath() {
  return engine::userDataFolder() + "/responses.sqlite";
}

}  // namespace collect

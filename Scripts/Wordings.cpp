/*
 * Reads label wordings from a JSON file into a map by id and hands out pointers to them. The map
 * keeps ownership, so callers must not delete what find returns. setUpApp runs load first and then
 * makes find the resolver for "Wording" assets.
 */
#include "Scripts/Wordings.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace evacvr {

bool Wordings::load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot open";
    return false;
  }
  // The false argument turns parse exceptions off; malformed JSON yields a discarded value, which
  // the next check catches.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.contains("labels") || !doc["labels"].is_array()) {
    error = path + ": expected {\"labels\": [...]}";
    return false;
  }
  // Same order as the record's language texts: English, Greek, Spanish, German, Portuguese.
  static const char* kCodes[] = {"en", "el", "es", "de", "pt"};
  for (const auto& entry : doc["labels"]) {
    if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string()) {
      error = path + ": every label needs an id";
      return false;
    }
    auto w = std::make_unique<Wording>();
    w->id = entry["id"].get<std::string>();
    for (int i = 0; i < 5; ++i) {
      if (!entry.contains(kCodes[i]) || !entry[kCodes[i]].is_string()) {
        error = path + ": label \"" + w->id + "\" has no " + kCodes[i] + " wording";
        return false;
      }
      w->texts[i] = entry[kCodes[i]].get<std::string>();
    }
    // A later label with the same id replaces the earlier one. Labels stored before a failing
    // entry stay in the map.
    byId_[w->id] = std::move(w);
  }
  return true;
}

Wording* Wordings::find(const std::string& id) {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second.get();
}

}  // namespace evacvr

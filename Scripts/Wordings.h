#pragma once
// The label wordings of content/labels.json, by id, as assets of kind "Wording".

#include <map>
#include <memory>
#include <string>

#include "Scripts/MultiLanguage.h"

namespace evacvr {

class Wordings {
 public:
  // Reads {"labels": [{"id": ..., "en": ..., "el": ..., "es": ..., "de": ..., "pt": ...}, ...]}.
  bool load(const std::string& path, std::string& error);
  Wording* find(const std::string& id);
  std::size_t size() const { return byId_.size(); }

 private:
  std::map<std::string, std::unique_ptr<Wording>> byId_;
};

}  // namespace evacvr

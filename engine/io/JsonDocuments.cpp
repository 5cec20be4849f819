#include "engine/io/JsonDocuments.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {

std::shared_ptr<const nlohmann::json> JsonDocuments::read(const std::string& path,
                                                          std::string& error) {
  // Stamped before reading: a change during the parse makes the next read parse again rather
  // than keep stale text.
  const std::optional<Stamp> stamp = stampOf(path);
  if (!stamp) {
    entries_.erase(path);
    error = "cannot open file";
    return nullptr;
  }
  if (auto it = entries_.find(path); it != entries_.end() && it->second.stamp == *stamp)
    return it->second.doc;
  std::optional<nlohmann::json> doc = parseFile(path, error);
  if (!doc) {
    entries_.erase(path);
    return nullptr;
  }
  auto kept = std::make_shared<const nlohmann::json>(std::move(*doc));
  entries_[path] = Entry{*stamp, kept};
  return kept;
}

std::optional<JsonDocuments::Stamp> JsonDocuments::stampOf(const std::string& path) {
  std::error_code ec;
  Stamp s;
  s.modified = std::filesystem::last_write_time(path, ec);
  if (!ec) s.size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  return s;
}

std::optional<nlohmann::json> JsonDocuments::parseFile(const std::string& path,
                                                       std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open file";
    return std::nullopt;
  }
  // Parsing from memory is several times faster than from the stream.
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    error = "cannot read file";
    return std::nullopt;
  }
  try {
    return nlohmann::json::parse(text.str());
  } catch (const nlohmann::json::exception& e) {
    // Not only syntax errors: a number too large for a double is an out_of_range error.
    error = std::string("invalid JSON: ") + e.what();
    return std::nullopt;
  }
}

}  // namespace engine

#include "engine/io/JsonDocuments.h"

#include <fstream>
#include <sstream>

namespace engine {

std::shared_ptr<const nlohmann::json> JsonDocuments::read(const std::string& path,
                                                          std::string& error) {
  std::error_code ec;
  const auto modified = std::filesystem::last_write_time(path, ec);
  const auto size = ec ? 0 : std::filesystem::file_size(path, ec);
  if (ec) {
    entries_.erase(path);
    error = "cannot open file";
    return nullptr;
  }
  if (auto it = entries_.find(path);
      it != entries_.end() && it->second.modified == modified && it->second.size == size)
    return it->second.doc;

  std::optional<nlohmann::json> parsed = parseFile(path, error);
  if (!parsed) {
    entries_.erase(path);
    return nullptr;
  }
  auto doc = std::make_shared<const nlohmann::json>(std::move(*parsed));
  entries_[path] = Entry{modified, size, doc};
  return doc;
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
    return nlohmann::json::parse(text.view());
  } catch (const nlohmann::json::parse_error& e) {
    error = std::string("invalid JSON: ") + e.what();
    return std::nullopt;
  }
}

}  // namespace engine

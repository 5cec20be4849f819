#pragma once
// Parsed JSON files kept by path and read again only when the file's size or modification time
// changed: scenes are loaded again on every visit, and scenes share prefabs.

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace engine {

class JsonDocuments {
 public:
  // The parsed file, or nullptr with `error` ("cannot open file", "invalid JSON: ...").
  std::shared_ptr<const nlohmann::json> read(const std::string& path, std::string& error);
  // Reads and parses without keeping anything.
  static std::optional<nlohmann::json> parseFile(const std::string& path, std::string& error);

 private:
  struct Stamp {
    std::filesystem::file_time_type modified;
    std::uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  struct Entry {
    Stamp stamp;
    std::shared_ptr<const nlohmann::json> doc;
  };

  static std::optional<Stamp> stampOf(const std::string& path);

  std::map<std::string, Entry> entries_;
};

}  // namespace engine

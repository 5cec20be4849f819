#pragma once
// Parsed JSON files kept by path and read again only when the file's size or modification time
// changed: scenes are loaded again on every visit, and scenes share prefabs.
// Files can be parsed ahead on background threads so that a scene load finds its files ready; a
// read of such a file waits for that file alone and answers exactly as a read without it would.
// Any thread may call it; destroying it waits for the parses still running.

#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class JsonDocuments {
 public:
  JsonDocuments() = default;
  JsonDocuments(const JsonDocuments&) = delete;
  JsonDocuments& operator=(const JsonDocuments&) = delete;
  ~JsonDocuments();

  // The parsed file, or nullptr with `error` ("cannot open file", "invalid JSON: ...").
  std::shared_ptr<const nlohmann::json> read(const std::string& path, std::string& error);
  // Starts parsing each file on a thread of its own, in the order given. Files already being
  // parsed, or kept and unchanged, are skipped.
  void prefetch(const std::vector<std::string>& paths);
  // Returns once every parse started ahead has finished; reads still check the files for changes.
  void waitForPrefetches();
  // Reads and parses without keeping anything.
  static std::optional<nlohmann::json> parseFile(const std::string& path, std::string& error);

 private:
  struct Stamp {
    std::filesystem::file_time_type modified;
    std::uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  // One parse and the file's stamp seen before it; no stamp when the file could not be found.
  struct Parsed {
    std::optional<Stamp> stamp;
    std::shared_ptr<const nlohmann::json> doc;
    std::string error;
  };
  struct Entry {
    Stamp stamp;
    std::shared_ptr<const nlohmann::json> doc;
  };

  static std::optional<Stamp> stampOf(const std::string& path);
  static Parsed parse(const std::string& path, std::optional<Stamp> stamp);
  std::optional<Parsed> takePrefetched(const std::string& path);
  std::shared_ptr<const nlohmann::json> keep(const std::string& path, Parsed parsed,
                                             std::string& error);

  std::mutex mutex_;  // guards the two maps; never held while parsing or waiting
  std::map<std::string, Entry> entries_;
  std::map<std::string, std::shared_future<Parsed>> pending_;
};

}  // namespace engine

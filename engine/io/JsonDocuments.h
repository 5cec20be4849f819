#pragma once
// Parsed JSON files kept by path and read again only when the file's size or modification time
// changed: scenes are loaded again on every visit, and scenes share prefabs.
// Files can also be parsed ahead on background threads, so that a scene load finds them ready. A
// read of such a file waits for that file alone (one whose parse has not begun is parsed by the
// read itself) and answers exactly as a read without it would. Any thread may call it; destroying
// it drops the parses not begun and waits for those under way.

#include <atomic>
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
  // Parses the files ahead: the first at once and alone, as it is needed first and parses side by
  // side slow one another down; then the others side by side, a thread each. Files already being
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
  // A file to parse ahead, parsed once: by a background thread, or by a read that comes first.
  struct Job {
    explicit Job(std::string p) : path(std::move(p)), done(result.get_future().share()) {}
    void runOnce();
    std::string path;
    std::atomic<bool> claimed{false};
    std::promise<Parsed> result;
    std::shared_future<Parsed> done;
  };
  using Jobs = std::vector<std::shared_ptr<Job>>;
  struct Entry {
    Stamp stamp;
    std::shared_ptr<const nlohmann::json> doc;
  };

  static void runAhead(Jobs jobs);
  static std::optional<Stamp> stampOf(const std::string& path);
  static Parsed parse(const std::string& path, std::optional<Stamp> stamp);
  std::optional<Parsed> takePrefetched(const std::string& path);
  std::shared_ptr<const nlohmann::json> keep(const std::string& path, Parsed parsed,
                                             std::string& error);

  std::mutex mutex_;  // guards the two maps; never held while parsing or waiting
  std::map<std::string, Entry> entries_;
  std::map<std::string, std::shared_ptr<Job>> pending_;
  std::vector<std::future<void>> runs_;  // one per prefetch call; each ends when its jobs have
};

}  // namespace engine

#include "engine/io/JsonDocuments.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

namespace engine {

JsonDocuments::~JsonDocuments() {
  // Parses not begun are dropped; those under way are waited for.
  for (auto& [path, job] : pending_)
    job->claimed = true;
  for (auto& run : runs_)
    run.wait();
}

std::shared_ptr<const nlohmann::json> JsonDocuments::read(const std::string& path,
                                                          std::string& error) {
  std::optional<Parsed> ahead = takePrefetched(path);
  const std::optional<Stamp> stamp = stampOf(path);
  std::unique_lock lock(mutex_);
  if (!stamp) {
    entries_.erase(path);
    error = "cannot open file";
    return nullptr;
  }
  // A file changed since the prefetch looked at it is read again below.
  if (ahead && ahead->stamp == stamp) return keep(path, std::move(*ahead), error);
  if (auto it = entries_.find(path); it != entries_.end() && it->second.stamp == *stamp)
    return it->second.doc;
  lock.unlock();
  Parsed fresh = parse(path, stamp);
  lock.lock();
  return keep(path, std::move(fresh), error);
}

void JsonDocuments::prefetch(const std::vector<std::string>& paths) {
  Jobs jobs;
  std::lock_guard lock(mutex_);
  for (const auto& path : paths) {
    if (pending_.count(path)) continue;
    if (auto it = entries_.find(path);
        it != entries_.end() && stampOf(path) == std::optional<Stamp>(it->second.stamp))
      continue;
    jobs.push_back(std::make_shared<Job>(path));
    pending_.emplace(path, jobs.back());
  }
  if (jobs.empty()) return;
  std::erase_if(runs_, [](const std::future<void>& run) {
    return run.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  try {
    // One thread started here, which starts the others: starting threads costs the caller more
    // than it seems once other threads of the process are busy taking memory.
    runs_.push_back(std::async(std::launch::async, runAhead, jobs));
  } catch (const std::system_error&) {
    for (const auto& job : jobs)
      pending_.erase(job->path);  // no thread to be had: the reads parse these files themselves
  }
}

void JsonDocuments::runAhead(Jobs jobs) {
  jobs.front()->runOnce();
  std::vector<std::thread> threads;
  for (auto it = jobs.begin() + 1; it != jobs.end(); ++it) {
    if ((*it)->claimed) continue;
    try {
      threads.emplace_back(&Job::runOnce, *it);
    } catch (const std::system_error&) {
      (*it)->runOnce();
    }
  }
  for (auto& t : threads)
    t.join();
}

void JsonDocuments::Job::runOnce() {
  if (claimed.exchange(true)) return;
  try {
    // Stamped before reading: a change during the parse makes a later read parse again rather
    // than keep stale text.
    result.set_value(parse(path, stampOf(path)));
  } catch (...) {
    result.set_exception(std::current_exception());
  }
}

void JsonDocuments::waitForPrefetches() {
  std::vector<std::shared_future<Parsed>> parses;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [path, job] : pending_)
      parses.push_back(job->done);
  }
  for (const auto& done : parses)
    done.wait();
}

std::optional<JsonDocuments::Parsed> JsonDocuments::takePrefetched(const std::string& path) {
  std::shared_ptr<Job> job;
  {
    std::lock_guard lock(mutex_);
    auto it = pending_.find(path);
    if (it == pending_.end()) return std::nullopt;
    job = std::move(it->second);
    pending_.erase(it);
  }
  job->runOnce();  // not begun yet: parsed here rather than after the files queued before it
  return job->done.get();
}

std::shared_ptr<const nlohmann::json> JsonDocuments::keep(const std::string& path, Parsed parsed,
                                                          std::string& error) {
  if (!parsed.doc) {
    entries_.erase(path);
    error = std::move(parsed.error);
    return nullptr;
  }
  entries_[path] = Entry{*parsed.stamp, parsed.doc};
  return parsed.doc;
}

std::optional<JsonDocuments::Stamp> JsonDocuments::stampOf(const std::string& path) {
  std::error_code ec;
  Stamp s;
  s.modified = std::filesystem::last_write_time(path, ec);
  if (!ec) s.size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  return s;
}

JsonDocuments::Parsed JsonDocuments::parse(const std::string& path, std::optional<Stamp> stamp) {
  Parsed p;
  p.stamp = stamp;
  if (!stamp) {
    p.error = "cannot open file";
    return p;
  }
  if (std::optional<nlohmann::json> doc = parseFile(path, p.error))
    p.doc = std::make_shared<const nlohmann::json>(std::move(*doc));
  return p;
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
  } catch (const nlohmann::json::exception& e) {
    // Not only syntax errors: a number too large for a double is an out_of_range error.
    error = std::string("invalid JSON: ") + e.what();
    return std::nullopt;
  }
}

}  // namespace engine

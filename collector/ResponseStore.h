#pragma once
// The SQLite file of received responses: one row per accepted post, in the table `responses`
// (response INTEGER PRIMARY KEY, received_at TEXT, then one TEXT column per form field, named
// after the record field). Writes run in WAL mode with synchronous FULL, one transaction per
// post, so a row that was answered 200 survives a crash. Safe to share between threads.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "collector/FormCheck.h"

struct sqlite3;
struct sqlite3_stmt;

namespace collect {

struct StoredResponse {
  long long response = 0;
  std::string receivedAt;  // UTC, ISO 8601 with milliseconds
  ResponseValues values;
};

class ResponseStore {
 public:
  // Creates the file and table when missing; refuses a file whose table has other columns.
  static std::unique_ptr<ResponseStore> openForWriting(const std::string& path, std::string& error);
  // Never writes, never creates: the file must exist and hold the table.
  static std::unique_ptr<ResponseStore> openReadOnly(const std::string& path, std::string& error);
  ~ResponseStore();
  ResponseStore(const ResponseStore&) = delete;
  ResponseStore& operator=(const ResponseStore&) = delete;

  // Committed when it returns a number; nothing is left behind when it returns nullopt.
  std::optional<long long> insert(const std::string& receivedAt, const ResponseValues& values,
                                  std::string& error);
  bool readAll(std::vector<StoredResponse>& out, std::string& error) const;
  std::optional<StoredResponse> read(long long response, std::string& error) const;

 private:
  explicit ResponseStore(sqlite3* db) : db_(db) {}
  bool checkSchema(std::string& error) const;

  sqlite3* db_;
  sqlite3_stmt* insert_ = nullptr;
  mutable std::mutex mutex_;
};

// The current time as stored in received_at.
std::string utcTimestamp();

}  // namespace collect

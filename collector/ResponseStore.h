#pragma once
// The SQLite file of received responses: one row per accepted post, in the table `responses`
// (response INTEGER PRIMARY KEY, received_at TEXT, then one TEXT column per form field, named
// after the record field). Writes run in WAL mode with synchronous FULL, one transaction per
// post, so a row that was answered 200 survives a crash. Safe to share between threads.

#include <map>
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

// One stored response's forward to the online form ("pending", "sent" or "refused").
struct ForwardState {
  std::string state;
  int attempts = 0;
  std::string lastError;
  long long nextAt = 0;  // Unix seconds of the next try
};

// A visit's research log as received (JSON lines).
struct StoredLog {
  std::string visit;
  std::string receivedAt;
  std::string body;
};

struct InsertOutcome {
  long long response = 0;
  bool duplicate = false;  // the key was stored before: no second row was written
};

// Beside `responses`, in tables of their own so that older files keep working: the visit id
// (Idempotency-Key) of each response that carried one, the forward state of each response
// stored while forwarding, and the research logs.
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
  // With a key (a visit id), one row per key: a repeat is answered with the first row and
  // stores nothing. `forward` adds the row's pending forward in the same transaction.
  std::optional<InsertOutcome> insertVisit(const std::string& key, const std::string& receivedAt,
                                           const ResponseValues& values, bool forward,
                                           std::string& error);
  // False in `stored` for a visit whose log was stored before (nothing is replaced).
  bool insertLog(const StoredLog& log, bool& stored, std::string& error);
  bool setForward(long long response, const ForwardState& state, std::string& error);
  // Responses whose forward is pending and due at `now` (Unix seconds), oldest first.
  bool dueForwards(long long now, std::vector<long long>& out, std::string& error) const;

  // Read-only views; a file written before these tables existed reads as empty ones.
  bool readKeys(std::map<long long, std::string>& out, std::string& error) const;
  bool readForwards(std::map<long long, ForwardState>& out, std::string& error) const;
  bool readLogs(std::vector<StoredLog>& out, std::string& error) const;

  bool readAll(std::vector<StoredResponse>& out, std::string& error) const;
  std::optional<StoredResponse> read(long long response, std::string& error) const;

 private:
  explicit ResponseStore(sqlite3* db) : db_(db) {}
  bool checkSchema(std::string& error) const;
  bool hasTable(const char* name) const;
  std::optional<long long> insertRow(const std::string& receivedAt, const ResponseValues& values,
                                     std::string& error);

  sqlite3* db_;
  sqlite3_stmt* insert_ = nullptr;
  mutable std::mutex mutex_;
};

// The current time as stored in received_at.
std::string utcTimestamp();

}  // namespace collect

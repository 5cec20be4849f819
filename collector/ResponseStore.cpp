/*
 * Keeps form responses, visit keys, forward states and research logs in one SQLite database. A
 * store comes from openForWriting, which creates the tables and prepares the insert, or from
 * openReadOnly, which creates nothing; both refuse a responses table with other columns than
 * expected. A response, its key and its pending forward are written in one transaction, after
 * which dueForwards and setForward move the forward along. The public reads and writes hold mutex_
 * while they run, because they share one connection whose last error, change count and last row id
 * belong to the latest call.
 */
#include "collector/ResponseStore.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>

namespace collect {

namespace {

std::string quoted(std::string_view column) {
  return "\"" + std::string(column) + "\"";
}

// Columns are made in kFormFields order, which checkSchema compares exactly, so reordering or
// renaming a field makes existing databases be refused.
std::string createTableSql() {
  std::string sql =
      "CREATE TABLE IF NOT EXISTS responses (response INTEGER PRIMARY KEY AUTOINCREMENT, "
      "received_at TEXT NOT NULL";
  for (const auto& f : kFormFields)
    sql += ", " + quoted(f.column) + " TEXT NOT NULL";
  return sql + ")";
}

std::string selectSql() {
  std::string sql = "SELECT response, received_at";
  for (const auto& f : kFormFields)
    sql += ", " + quoted(f.column);
  return sql + " FROM responses";
}

// UNIQUE on response gives a response at most one key. next_at is in Unix seconds, and 0 makes a
// forward due at once.
constexpr const char* kStudyTablesSql =
    "CREATE TABLE IF NOT EXISTS visit_keys (key TEXT PRIMARY KEY, "
    "response INTEGER NOT NULL UNIQUE REFERENCES responses(response));"
    "CREATE TABLE IF NOT EXISTS forwards (response INTEGER PRIMARY KEY "
    "REFERENCES responses(response), state TEXT NOT NULL, attempts INTEGER NOT NULL, "
    "last_error TEXT NOT NULL, next_at INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS research_logs (visit TEXT PRIMARY KEY, received_at TEXT NOT NULL, "
    "body TEXT NOT NULL);";

// A prepared statement that is finalized however its scope is left.
struct Statement {
  sqlite3_stmt* st = nullptr;
  // A failed prepare leaves st null; the binds then do nothing and eachRow returns false with the
  // connection's message, so callers need to check only the run.
  Statement(sqlite3* db, const std::string& sql) {
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  }
  ~Statement() { sqlite3_finalize(st); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  void bind(int i, const std::string& v) {
    sqlite3_bind_text(st, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  void bind(int i, long long v) { sqlite3_bind_int64(st, i, v); }

  // Runs the statement to its end, handing each row to `row`.
  template <class F>
  bool eachRow(sqlite3* db, std::string& error, F&& row) {
    int rc = SQLITE_ERROR;
    while (st && (rc = sqlite3_step(st)) == SQLITE_ROW)
      row(st);
    // Only SQLITE_DONE counts as success: a busy database or a read error also ends the loop,
    // perhaps after some rows were handed over.
    if (st && rc == SQLITE_DONE) return true;
    error = sqlite3_errmsg(db);
    return false;
  }
  bool run(sqlite3* db, std::string& error) {
    return eachRow(db, error, [](sqlite3_stmt*) {});
  }
};

bool exec(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return false;
}

std::string text(sqlite3_stmt* st, int column) {
  // The byte count is asked for after the text, as SQLite wants, and keeps any zero bytes inside;
  // NULL becomes an empty string.
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st, column)))
           : std::string();
}

StoredResponse rowOf(sqlite3_stmt* st) {
  StoredResponse r;
  r.response = sqlite3_column_int64(st, 0);
  r.receivedAt = text(st, 1);
  // Columns 0 and 1 are the number and the time, so field i sits at i + 2: the first at 2, the
  // last of the eighteen at 19.
  for (std::size_t i = 0; i < kFormFields.size(); ++i)
    r.values[i] = text(st, static_cast<int>(i) + 2);
  return r;
}

sqlite3* openDb(const std::string& path, int flags, std::string& error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    // SQLite can hand back a connection even when opening fails: it holds the message and must
    // still be closed, in that order.
    error = path + ": " + (db ? sqlite3_errmsg(db) : "cannot open");
    sqlite3_close(db);
    return nullptr;
  }
  // Waits up to five seconds for a lock held by another connection before a call fails as busy.
  sqlite3_busy_timeout(db, 5000);
  sqlite3_extended_result_codes(db, 1);
  return db;
}

}  // namespace

std::string utcTimestamp() {
  using namespace std::chrono;
  // Seconds and milliseconds come from one reading of the clock, so they cannot straddle a second.
  // Padding keeps the width fixed, 7 ms being written .007Z, so the texts sort in time order.
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

std::unique_ptr<ResponseStore> ResponseStore::openForWriting(const std::string& path,
                                                             std::string& error) {
  sqlite3* db =
      openDb(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, error);
  if (!db) return nullptr;
  // The store owns db from here, so each early return below closes it.
  std::unique_ptr<ResponseStore> store(new ResponseStore(db));
  // synchronous=FULL syncs the log at each commit, so a committed response is meant to survive a
  // power cut. Tables that exist already are left as they are, so checkSchema runs after the
  // creates to catch another layout.
  if (!exec(db, "PRAGMA journal_mode=WAL", error) || !exec(db, "PRAGMA synchronous=FULL", error) ||
      !exec(db, createTableSql().c_str(), error) || !exec(db, kStudyTablesSql, error) ||
      !store->checkSchema(error)) {
    error = path + ": " + error;
    return nullptr;
  }
  // journal_mode answers with the mode it got; a file system without WAL support says otherwise.
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
  const bool wal = st && sqlite3_step(st) == SQLITE_ROW && text(st, 0) == "wal";
  sqlite3_finalize(st);
  if (!wal) {
    error = path + ": the database cannot use a write-ahead log here";
    return nullptr;
  }
  // Placeholder 1 is received_at and field i is i + 2, as insertRow binds them; response is left
  // out so that SQLite numbers the row.
  std::string sql = "INSERT INTO responses (received_at";
  for (const auto& f : kFormFields)
    sql += ", " + quoted(f.column);
  sql += ") VALUES (?";
  for (std::size_t i = 0; i < kFormFields.size(); ++i)
    sql += ", ?";
  sql += ")";
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &store->insert_, nullptr) != SQLITE_OK) {
    error = path + ": " + sqlite3_errmsg(db);
    return nullptr;
  }
  return store;
}

std::unique_ptr<ResponseStore> ResponseStore::openReadOnly(const std::string& path,
                                                           std::string& error) {
  // Nothing is created here, so the side tables may be missing; their readers ask hasTable first.
  sqlite3* db = openDb(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, error);
  if (!db) return nullptr;
  std::unique_ptr<ResponseStore> store(new ResponseStore(db));
  if (!store->checkSchema(error)) {
    error = path + ": " + error;
    return nullptr;
  }
  return store;
}

ResponseStore::~ResponseStore() {
  // sqlite3_close refuses while a statement is open, so insert_ goes first.
  sqlite3_finalize(insert_);
  sqlite3_close(db_);
}

bool ResponseStore::checkSchema(std::string& error) const {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info('responses') ORDER BY cid", -1,
                         &st, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  std::vector<std::string> columns;
  int rc = 0;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW)
    columns.push_back(text(st, 0));
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  std::vector<std::string> expected = {"response", "received_at"};
  for (const auto& f : kFormFields)
    expected.emplace_back(f.column);
  if (columns.empty()) {
    error = "no table of responses in this file";
    return false;
  }
  if (columns != expected) {
    error = "the table of responses has other columns than this collector writes";
    return false;
  }
  return true;
}

// Expects mutex_ held and a transaction open, as insertVisit provides, and a store from
// openForWriting, the one place that prepares insert_.
std::optional<long long> ResponseStore::insertRow(const std::string& receivedAt,
                                                  const ResponseValues& values,
                                                  std::string& error) {
  sqlite3_reset(insert_);
  sqlite3_clear_bindings(insert_);
  sqlite3_bind_text(insert_, 1, receivedAt.data(), static_cast<int>(receivedAt.size()),
                    SQLITE_TRANSIENT);
  for (std::size_t i = 0; i < values.size(); ++i)
    sqlite3_bind_text(insert_, static_cast<int>(i) + 2, values[i].data(),
                      static_cast<int>(values[i].size()), SQLITE_TRANSIENT);
  const bool stepped = sqlite3_step(insert_) == SQLITE_DONE;
  if (!stepped) error = sqlite3_errmsg(db_);
  sqlite3_reset(insert_);
  if (!stepped) return std::nullopt;
  // response is the INTEGER PRIMARY KEY and so the rowid itself. It has to be read before the
  // insert into visit_keys changes the last row id.
  return sqlite3_last_insert_rowid(db_);
}

std::optional<long long> ResponseStore::insert(const std::string& receivedAt,
                                               const ResponseValues& values, std::string& error) {
  const auto outcome = insertVisit("", receivedAt, values, false, error);
  if (!outcome) return std::nullopt;
  return outcome->response;
}

// Stores a response once per key: a repeat of a known key returns the first response's number with
// true and writes nothing. An empty key skips that check.
std::optional<InsertOutcome> ResponseStore::insertVisit(const std::string& key,
                                                        const std::string& receivedAt,
                                                        const ResponseValues& values, bool forward,
                                                        std::string& error) {
  std::lock_guard lock(mutex_);
  // IMMEDIATE takes the write lock now, so no other connection can add the same key between the
  // lookup and the insert.
  if (!exec(db_, "BEGIN IMMEDIATE", error)) return std::nullopt;
  // Gives nullopt so that a failing step can simply return it; the rollback's own error is dropped
  // to keep the one that caused it.
  auto rollback = [this] {
    std::string ignored;
    exec(db_, "ROLLBACK", ignored);
    return std::nullopt;
  };
  if (!key.empty()) {
    Statement known(db_, "SELECT response FROM visit_keys WHERE key = ?");
    known.bind(1, key);
    if (known.st && sqlite3_step(known.st) == SQLITE_ROW) {
      const long long first = sqlite3_column_int64(known.st, 0);
      rollback();
      return InsertOutcome{first, true};
    }
  }
  const auto row = insertRow(receivedAt, values, error);
  if (!row) return rollback();
  if (!key.empty()) {
    Statement keyed(db_, "INSERT INTO visit_keys (key, response) VALUES (?, ?)");
    keyed.bind(1, key);
    keyed.bind(2, *row);
    if (!keyed.run(db_, error)) return rollback();
  }
  if (forward) {
    Statement pending(db_,
                      "INSERT INTO forwards (response, state, attempts, last_error, next_at) "
                      "VALUES (?, 'pending', 0, '', 0)");
    pending.bind(1, *row);
    if (!pending.run(db_, error)) return rollback();
  }
  if (!exec(db_, "COMMIT", error)) return rollback();
  return InsertOutcome{*row, false};
}

bool ResponseStore::insertLog(const StoredLog& log, bool& stored, std::string& error) {
  std::lock_guard lock(mutex_);
  Statement st(db_,
               "INSERT INTO research_logs (visit, received_at, body) VALUES (?, ?, ?) "
               "ON CONFLICT(visit) DO NOTHING");
  st.bind(1, log.visit);
  st.bind(2, log.receivedAt);
  st.bind(3, log.body);
  if (!st.run(db_, error)) return false;
  // A visit already logged changes no row, so stored is false while the call still succeeds and
  // the first log is kept.
  stored = sqlite3_changes(db_) > 0;
  return true;
}

bool ResponseStore::setForward(long long response, const ForwardState& f, std::string& error) {
  std::lock_guard lock(mutex_);
  Statement st(db_,
               "UPDATE forwards SET state = ?, attempts = ?, last_error = ?, next_at = ? "
               "WHERE response = ?");
  st.bind(1, f.state);
  st.bind(2, static_cast<long long>(f.attempts));
  st.bind(3, f.lastError);
  st.bind(4, f.nextAt);
  st.bind(5, response);
  return st.run(db_, error);
}

// Appends to out, lowest response number first. A forward whose first try failed at second 1000
// gets next_at 1005 from the Forwarder and is listed from then on.
bool ResponseStore::dueForwards(long long now, std::vector<long long>& out,
                                std::string& error) const {
  std::lock_guard lock(mutex_);
  Statement st(db_,
               "SELECT response FROM forwards WHERE state = 'pending' AND next_at <= ? "
               "ORDER BY response");
  st.bind(1, now);
  return st.eachRow(db_, error,
                    [&](sqlite3_stmt* r) { out.push_back(sqlite3_column_int64(r, 0)); });
}

// Takes no lock of its own; its callers hold mutex_ already.
bool ResponseStore::hasTable(const char* name) const {
  Statement st(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  st.bind(1, std::string(name));
  return st.st && sqlite3_step(st.st) == SQLITE_ROW;
}

bool ResponseStore::readKeys(std::map<long long, std::string>& out, std::string& error) const {
  std::lock_guard lock(mutex_);
  // A missing table means no keys, not a failure.
  if (!hasTable("visit_keys")) return true;
  Statement st(db_, "SELECT response, key FROM visit_keys");
  return st.eachRow(db_, error,
                    [&](sqlite3_stmt* r) { out[sqlite3_column_int64(r, 0)] = text(r, 1); });
}

bool ResponseStore::readForwards(std::map<long long, ForwardState>& out, std::string& error) const {
  std::lock_guard lock(mutex_);
  if (!hasTable("forwards")) return true;
  Statement st(db_, "SELECT response, state, attempts, last_error, next_at FROM forwards");
  return st.eachRow(db_, error, [&](sqlite3_stmt* r) {
    out[sqlite3_column_int64(r, 0)] =
        ForwardState{text(r, 1), sqlite3_column_int(r, 2), text(r, 3), sqlite3_column_int64(r, 4)};
  });
}

bool ResponseStore::readLogs(std::vector<StoredLog>& out, std::string& error) const {
  std::lock_guard lock(mutex_);
  if (!hasTable("research_logs")) return true;
  // received_at is compared as text, which gives time order for values in utcTimestamp's fixed
  // form.
  Statement st(db_, "SELECT visit, received_at, body FROM research_logs ORDER BY received_at");
  return st.eachRow(db_, error, [&](sqlite3_stmt* r) {
    out.push_back({text(r, 0), text(r, 1), text(r, 2)});
  });
}

bool ResponseStore::readAll(std::vector<StoredResponse>& out, std::string& error) const {
  std::lock_guard lock(mutex_);
  sqlite3_stmt* st = nullptr;
  const std::string sql = selectSql() + " ORDER BY response";
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  int rc = 0;
  // Rows gathered before an error stay in out, so out is complete only when true is returned.
  while ((rc = sqlite3_step(st)) == SQLITE_ROW)
    out.push_back(rowOf(st));
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  return true;
}

std::optional<StoredResponse> ResponseStore::read(long long response, std::string& error) const {
  std::lock_guard lock(mutex_);
  sqlite3_stmt* st = nullptr;
  const std::string sql = selectSql() + " WHERE response = ?";
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    return std::nullopt;
  }
  sqlite3_bind_int64(st, 1, response);
  std::optional<StoredResponse> r;
  // SQLITE_DONE at the first step means the query ran but no such row exists, which gets its own
  // message.
  const int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW)
    r = rowOf(st);
  else
    error = rc == SQLITE_DONE ? "no response " + std::to_string(response) : sqlite3_errmsg(db_);
  sqlite3_finalize(st);
  return r;
}

}  // namespace collect

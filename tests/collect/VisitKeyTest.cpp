// One row per visit however often it is posted, the research log beside it, and each stored
// response forwarded on to the online form with its state kept per row.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "collector/Forwarder.h"
#include "tests/collect/CollectorProcess.h"
#include "tests/net/LoopbackServer.h"

namespace collect::test {
namespace {

// An empty key sends no Idempotency-Key header at all, so the same helper also covers posts
// without a visit id. Each call opens its own client, so no connection carries over between posts.
// The result is empty when no response arrived, which is why the loops assert it before they read
// the status.
httplib::Result postKeyed(const CollectorProcess& c, const std::string& path,
                          const std::string& body, const std::string& key,
                          const std::string& type = "application/x-www-form-urlencoded") {
  httplib::Client client("127.0.0.1", c.port());
  httplib::Headers headers;
  if (!key.empty()) headers.emplace("Idempotency-Key", key);
  return client.Post(path.c_str(), headers, body, type.c_str());
}

// Swaps the last path segment: /forms/d/e/x/formResponse gives /forms/d/e/x/researchLog. The form
// path must contain /formResponse, because rfind would otherwise return npos and replace would
// throw.
std::string logPathOf(const CollectorProcess& c) {
  std::string path = c.formPath();
  return path.replace(path.rfind("/formResponse"), std::string::npos, "/researchLog");
}

// Maps row number to visit key. A store that cannot be opened or read is recorded as a test
// failure and yields an empty map; the && keeps a null store from being used.
std::map<long long, std::string> keysOf(const std::string& db) {
  std::string error;
  auto store = ResponseStore::openReadOnly(db, error);
  std::map<long long, std::string> keys;
  EXPECT_TRUE(store && store->readKeys(keys, error)) << error;
  return keys;
}

TEST(CollectVisitKey, RepeatsOfAVisitStoreOneRowAndAreAnswered200) {
  CollectorProcess c;
  ASSERT_TRUE(c.started()) << c.log();
  struct Post {
    std::string key;
    int status;
  };
  // Order matters, since row numbers follow it: visitA becomes row 1, visitB row 2, and the two
  // posts without a key rows 3 and 4. The repeats of visitA add nothing, and the malformed key is
  // refused with 400 and leaves no row.
  const Post posts[] = {{"visitA", 200}, {"visitA", 200}, {"visitB", 200},  {"visitA", 200},
                        {"", 200},       {"", 200},       {"bad key!", 400}};
  for (const Post& p : posts) {
    const auto res = postKeyed(c, c.formPath(), encodeForm(sampleValues(p.key)), p.key);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, p.status) << p.key;
  }
  EXPECT_EQ(c.stop(), 0);
  const auto rows = storedRows(c.dbPath());
  ASSERT_EQ(rows.size(), 4u) << "A, B and the two posts without a key";
  const auto keys = keysOf(c.dbPath());
  // Rows 3 and 4 were posted without a key, so they have no entry here although they are stored.
  EXPECT_EQ(keys, (std::map<long long, std::string>{{1, "visitA"}, {2, "visitB"}}));
  EXPECT_NE(c.log().find("repeat of a stored visit"), std::string::npos) << c.log();
}

TEST(CollectVisitKey, AResearchLogIsStoredOncePerVisitAndChecked) {
  CollectorProcess c;
  ASSERT_TRUE(c.started()) << c.log();
  const std::string log =
      "{\"type\":\"visit\",\"visit\":\"v1\",\"started_at\":\"2026-01-01T10:00:00Z\"}\n"
      "{\"type\":\"pose\",\"t\":0.1,\"scene\":2,\"x\":1,\"y\":1.6,\"z\":-2,\"yaw\":90,\"pitch\":0}"
      "\n";
  struct Case {
    std::string body, key, type;
    int status;
  };
  // The first case must come first, because the second differs from it by one extra line and is
  // still answered 200. That difference lets the body check below tell a kept first post from an
  // overwritten one.
  const Case cases[] = {
      {log, "v1", "application/x-ndjson", 200},
      {log + "{\"type\":\"event\"}\n", "v1", "application/x-ndjson", 200},  // a repeat
      {log, "v2", "application/x-ndjson", 400},                             // names another visit
      {log, "", "application/x-ndjson", 400},                               // no visit id
      {"not json\n", "v3", "application/x-ndjson", 400},                    // not JSON lines
      {log, "v1", "application/x-www-form-urlencoded", 400},                // wrong type
  };
  for (const Case& k : cases) {
    const auto res = postKeyed(c, logPathOf(c), k.body, k.key, k.type);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, k.status) << k.key << " " << k.body;
  }
  EXPECT_EQ(c.stop(), 0);
  std::string error;
  auto store = ResponseStore::openReadOnly(c.dbPath(), error);
  ASSERT_TRUE(store) << error;
  std::vector<StoredLog> logs;
  ASSERT_TRUE(store->readLogs(logs, error)) << error;
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].visit, "v1");
  EXPECT_EQ(logs[0].body, log) << "the first post is kept as it came";
  // A research log is stored apart from the responses, so posting one must not create a response
  // row.
  EXPECT_TRUE(storedRows(c.dbPath()).empty());
}

// The online form: answers each forward with the next status (the last repeats).
class OnlineForm {
 public:
  // Needs at least one status, since the last one is reused by index. The handler keeps a pointer
  // to this object and runs on the server's side while the test polls, hence the lock here and in
  // the accessors.
  explicit OnlineForm(std::vector<int> statuses) : statuses_(std::move(statuses)) {
    server.post("/formResponse", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      bodies_.push_back(req.body);
      keys_.push_back(req.get_header_value("Idempotency-Key"));
      // The body is already appended, so the size is at least 1. With {503, 200} the first request
      // takes index 0, the second index 1, and a third min(3, 2) - 1 = 1 again.
      res.status = statuses_[std::min(bodies_.size(), statuses_.size()) - 1];
    });
    server.start();
  }
  // Returns a copy made under the lock, so the caller can compare it while further requests
  // arrive.
  std::vector<std::string> bodies() {
    std::lock_guard lock(mutex_);
    return bodies_;
  }
  std::vector<std::string> keys() {
    std::lock_guard lock(mutex_);
    return keys_;
  }
  evacvr::test::LoopbackServer server;

 private:
  std::vector<int> statuses_;
  std::mutex mutex_;
  std::vector<std::string> bodies_, keys_;
};

std::map<long long, ForwardState> forwardsOf(const std::string& db) {
  std::string error;
  auto store = ResponseStore::openReadOnly(db, error);
  std::map<long long, ForwardState> out;
  EXPECT_TRUE(store && store->readForwards(out, error)) << error;
  return out;
}

// Checks 20 times a second, with one last check after the final sleep. The limit counts only the
// sleeps, so a slow condition makes the wait longer than the given seconds.
bool waitFor(const std::function<bool()>& done, int seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

TEST(CollectForward, EachStoredResponseGoesOnInTheSameWireFormatAndIsRetried) {
  OnlineForm online({503, 200});
  CollectorProcess c({"--forward-to", online.server.url("/formResponse")});
  ASSERT_TRUE(c.started()) << c.log();
  const ResponseValues values = sampleValues("Νίκος = 7 & co");
  const std::string body = encodeForm(values);
  ASSERT_EQ(postKeyed(c, c.formPath(), body, "visitF")->status, 200);
  ASSERT_EQ(postKeyed(c, c.formPath(), body, "visitF")->status, 200);  // a repeat: not forwarded
  // The first forward gets 503; the retry follows after the first interval (5 s).
  ASSERT_TRUE(waitFor([&] { return online.bodies().size() >= 2; }, 20)) << c.log();
  EXPECT_EQ(c.stop(), 0);
  EXPECT_EQ(online.bodies(), (std::vector<std::string>{body, body}));
  EXPECT_EQ(formBodyOf(values), body) << "forwarded byte for byte as the app posts";
  // The retry carries the same key as the first attempt, so the receiver can recognise both as one
  // visit.
  EXPECT_EQ(online.keys(), (std::vector<std::string>{"visitF", "visitF"}));
  const auto forwards = forwardsOf(c.dbPath());
  ASSERT_EQ(forwards.size(), 1u);
  EXPECT_EQ(forwards.at(1).state, "sent");
  EXPECT_EQ(forwards.at(1).attempts, 2);
  EXPECT_EQ(c.log().find(online.server.url("/formResponse")), std::string::npos)
      << "the online form's address stays out of the log";
}

TEST(CollectForward, ARefusalIsKeptAsTheRowsStateAndNotRetried) {
  OnlineForm online({400});
  CollectorProcess c({"--forward-to", online.server.url("/formResponse")});
  ASSERT_TRUE(c.started()) << c.log();
  ASSERT_EQ(postKeyed(c, c.formPath(), encodeForm(sampleValues("x")), "visitR")->status, 200);
  // Indexing with [1] makes a default entry while no forward is recorded yet, so the poll sees a
  // different state and goes on, where at(1) would throw.
  ASSERT_TRUE(waitFor([&] { return forwardsOf(c.dbPath())[1].state == "refused"; }, 10));
  std::this_thread::sleep_for(std::chrono::seconds(6));  // past the first retry interval
  EXPECT_EQ(c.stop(), 0);
  EXPECT_EQ(online.bodies().size(), 1u);
  EXPECT_NE(forwardsOf(c.dbPath())[1].lastError.find("400"), std::string::npos);
}

}  // namespace
}  // namespace collect::test

#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>

#include "tests/collect/CollectorProcess.h"

namespace collect::test {
namespace {

constexpr int kClients = 50;
constexpr int kPostsPerClient = 100;  // 5,000 posts in all

// Every post carries a unique identifier, so lost and doubled rows both show.
std::string postId(int client, int n) {
  return "load-" + std::to_string(client) + "-" + std::to_string(n);
}

struct LoadResult {
  std::vector<std::string> answered200;
  int failed = 0;
  std::vector<std::string> failures;  // why, for the failure message
  double seconds = 0;
};

// Each client posts in turn on its own keep-alive connection until done or told to stop.
LoadResult runLoad(const CollectorProcess& c, const std::atomic<bool>& stop,
                   std::atomic<int>& answered) {
  LoadResult result;
  std::mutex mutex;
  const auto begin = std::chrono::steady_clock::now();
  std::vector<std::thread> clients;
  for (int k = 0; k < kClients; ++k)
    clients.emplace_back([&, k] {
      httplib::Client client("127.0.0.1", c.port());
      // Generous: CI runs this beside every other test on a busy machine; a timed-out post would
      // count as failed, and retrying it could store it twice.
      client.set_connection_timeout(20);
      client.set_read_timeout(60);
      client.set_write_timeout(60);
      for (int n = 0; n < kPostsPerClient && !stop; ++n) {
        const std::string id = postId(k, n);
        auto res = client.Post(c.formPath().c_str(), encodeForm(sampleValues(id)),
                               "application/x-www-form-urlencoded");
        // Under a burst of 50 connects the kernel may reset a connection the server never
        // accepted (the listen queue is short): no answer at all (Connection / Read) is retried,
        // as a sender would; should the server have stored it after all, the duplicate check
        // below fails. An answer other than 200 is never retried.
        auto unanswered = [](const httplib::Result& x) {
          return !x &&
                 (x.error() == httplib::Error::Connection || x.error() == httplib::Error::Read);
        };
        for (int retry = 0; unanswered(res) && retry < 3; ++retry)
          res = client.Post(c.formPath().c_str(), encodeForm(sampleValues(id)),
                            "application/x-www-form-urlencoded");
        std::lock_guard lock(mutex);
        if (res && res->status == 200) {
          result.answered200.push_back(id);
          ++answered;
        } else {
          ++result.failed;
          result.failures.push_back(res ? "status " + std::to_string(res->status)
                                        : httplib::to_string(res.error()));
        }
      }
    });
  for (auto& t : clients)
    t.join();
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  return result;
}

std::map<std::string, int> idCounts(const std::string& db) {
  std::map<std::string, int> counts;
  for (const auto& row : storedRows(db))
    ++counts[row.values[0]];
  return counts;
}

std::string integrityCheck(const std::string& db) {
  sqlite3* handle = nullptr;
  std::string verdict = "cannot open";
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_close(handle);
  return verdict;
}

TEST(CollectLoad, FiveThousandPostsFromFiftyClientsAreAllStoredOnce) {
  CollectorProcess c;
  ASSERT_TRUE(c.started()) << c.log();
  std::atomic<bool> stop{false};
  std::atomic<int> answered{0};
  const LoadResult load = runLoad(c, stop, answered);
  EXPECT_EQ(load.failed, 0) << (load.failures.empty() ? "" : load.failures.front());
  EXPECT_EQ(load.answered200.size(), static_cast<std::size_t>(kClients * kPostsPerClient));
  EXPECT_EQ(c.stop(), 0);

  const auto counts = idCounts(c.dbPath());
  EXPECT_EQ(counts.size(), static_cast<std::size_t>(kClients * kPostsPerClient));
  for (const auto& id : load.answered200) {
    const auto it = counts.find(id);
    EXPECT_TRUE(it != counts.end() && it->second == 1) << id;
  }
  const double rate = load.answered200.size() / load.seconds;
  std::cout << "[ figures  ] " << load.answered200.size() << " posts from " << kClients
            << " clients in " << load.seconds << " s: " << rate << " posts/s" << std::endl;
  ::testing::Test::RecordProperty("posts_per_second", std::to_string(rate));
}

TEST(CollectLoad, SigkillDuringLoadKeepsEveryAnsweredPostAndASoundDatabase) {
  CollectorProcess c;
  ASSERT_TRUE(c.started()) << c.log();
  std::atomic<bool> stop{false};
  std::atomic<int> answered{0};
  LoadResult load;
  std::thread loader([&] { load = runLoad(c, stop, answered); });
  // Kill halfway through; bounded, as the clients stop after 5,000.
  for (int i = 0; i < 6000 && answered < kClients * kPostsPerClient / 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  c.killHard();
  stop = true;
  loader.join();
  ASSERT_GT(load.answered200.size(), 0u);

  EXPECT_EQ(integrityCheck(c.dbPath()), "ok");
  const auto counts = idCounts(c.dbPath());
  for (const auto& [id, n] : counts)
    EXPECT_EQ(n, 1) << id << " stored more than once";
  for (const auto& id : load.answered200)
    EXPECT_EQ(counts.count(id), 1u) << id << " was answered 200 but is not stored";
  std::cout << "[ figures  ] killed after " << load.answered200.size() << " answered posts; "
            << counts.size() << " rows in the database, " << load.failed << " posts failed"
            << std::endl;
}

}  // namespace
}  // namespace collect::test

// The outbox against a loopback receiver: what is kept, retried, refused and removed.
#include "Scripts/Outbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/net/HttpClient.h"
#include "tests/net/LoopbackServer.h"
#include "tests/support/Process.h"

namespace {

using evacvr::Outbox;
using evacvr::OutboxStorage;

// A storage in memory, as a browser's would be: the outbox must need nothing of a folder.
class MemoryStorage : public OutboxStorage {
 public:
  // Keeps a reference to the caller's map, not a copy. What one outbox stored therefore outlives
  // it, and a second outbox over the same map finds it, as files would be found after a restart.
  // The map must outlive the storage.
  explicit MemoryStorage(std::map<std::string, std::string>& texts) : texts_(texts) {}
  std::vector<std::string> names() const override {
    std::vector<std::string> out;
    for (const auto& [name, text] : texts_)
      out.push_back(name);
    return out;
  }
  std::optional<std::string> read(const std::string& name) const override {
    const auto it = texts_.find(name);
    return it == texts_.end() ? std::nullopt : std::optional(it->second);
  }
  bool write(const std::string& name, const std::string& text, std::string&) override {
    texts_[name] = text;
    return true;
  }
  bool remove(const std::string& name, std::string&) override {
    // Erasing a name that isn't there still reports success.
    texts_.erase(name);
    return true;
  }
  std::string where() const override { return "memory"; }

 private:
  std::map<std::string, std::string>& texts_;
};

struct Answered {
  std::string body, key, contentType;
};

// Answers each post with the next status of `statuses` (the last one repeats).
class Receiver {
 public:
  // Needs at least one status, because the handler indexes the last one once the list runs out.
  // The route is registered before the server starts listening.
  explicit Receiver(std::vector<int> statuses) : statuses_(std::move(statuses)) {
    server.post("/form", [this](const httplib::Request& req, httplib::Response& res) {
      // The handler runs on a server thread while the test reads through got(), so both take the
      // lock and got() returns a copy.
      std::lock_guard lock(mutex_);
      got_.push_back({req.body, req.get_header_value("Idempotency-Key"),
                      req.get_header_value("Content-Type")});
      // The post just recorded is already counted. With {503, 500, 200} the first post takes index
      // 0, and a fourth would take min(4, 3) - 1 = 2, so 200 again.
      res.status = statuses_[std::min(got_.size(), statuses_.size()) - 1];
      res.set_content("answer", "text/plain");
    });
    server.start();
  }
  std::vector<Answered> got() {
    std::lock_guard lock(mutex_);
    return got_;
  }
  evacvr::test::LoopbackServer server;

 private:
  std::vector<int> statuses_;
  std::mutex mutex_;
  std::vector<Answered> got_;
};

class OutboxFixture : public testing::Test {
 protected:
  // Declares both addresses in the shared settings. Tests that call this more than once put a
  // fresh Settings in place before the next call. The returned outbox uses the fixture's members
  // and clock, so it must be destroyed before the fixture.
  std::unique_ptr<Outbox> make(const std::string& url) {
    settings.declare("form-url", "", url);
    settings.declare("research-url", "", "");
    return std::make_unique<Outbox>(http, settings, log, std::make_unique<MemoryStorage>(texts),
                                    [this] { return now; });
  }
  // Polls until no post is in flight.
  void settle(Outbox& outbox) {
    // Polling comes before the busy check: after a test moves the clock nothing is in flight yet,
    // and it is the poll that starts a retry that has come due. The round limit turns a stuck post
    // into a failure instead of an endless loop.
    for (int i = 0; i < 200; ++i) {
      outbox.poll();
      if (!outbox.busy()) return;
      http.waitAll(0.05);
    }
    // FAIL returns from this helper only; the calling test carries on with its own checks.
    FAIL() << "a post never finished";
  }

  engine::HttpClient http;
  engine::Settings settings;
  engine::Log log;
  std::map<std::string, std::string> texts;
  // The outbox's clock, in the same unit as outboxRetryDelay. It moves only when a test changes
  // it, so retries come due without real waiting.
  double now = 1000;
};

// Already form-encoded, with a two-byte UTF-8 letter (%C3%AF) and an empty last field, so encoding
// it again or trimming it would show in the comparison.
const std::string kBody = "entry.598977343=N%C3%AFkos&entry.2008028507=";
// Names the visit in the storage and is also expected as the Idempotency-Key of its posts.
const std::string kVisit = "0123456789abcdef0123456789abcdef";

// Each case sends one post, lets it finish, then moves the clock past the first delay and counts
// the requests. A retried post reaches the receiver twice; a sent or refused one stays at one.
TEST_F(OutboxFixture, EachAnswerDecidesWhetherThePostIsKeptAndRetried) {
  struct Case {
    int status;
    Outbox::Delivery delivery;
    bool retried;  // a second try goes once the delay has passed
  };
  // 408 and 429 are kept for another try although they are client errors; the other 4xx codes here
  // are final.
  const Case cases[] = {
      {200, Outbox::Delivery::Sent, false},    {204, Outbox::Delivery::Sent, false},
      {500, Outbox::Delivery::Kept, true},     {503, Outbox::Delivery::Kept, true},
      {408, Outbox::Delivery::Kept, true},     {429, Outbox::Delivery::Kept, true},
      {302, Outbox::Delivery::Kept, true},     {400, Outbox::Delivery::Refused, false},
      {404, Outbox::Delivery::Refused, false}, {422, Outbox::Delivery::Refused, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    Receiver receiver({c.status});
    // A kept or refused post of the previous case is still stored under the same visit, and the
    // next outbox would pick it up.
    texts.clear();
    settings = engine::Settings();
    auto outbox = make(receiver.server.url("/form"));
    outbox->send(kVisit, "form", "application/x-www-form-urlencoded", kBody);
    // No poll has run yet, so the state must be Sending as soon as send() returns.
    EXPECT_EQ(outbox->delivery(kVisit, "form"), Outbox::Delivery::Sending);
    EXPECT_EQ(texts.size(), 1u) << "kept before it is sent";
    settle(*outbox);
    EXPECT_EQ(outbox->delivery(kVisit, "form"), c.delivery);
    // A refused post stays stored although it will not be tried again.
    EXPECT_EQ(texts.empty(), c.delivery == Outbox::Delivery::Sent);
    // The first delay is 5, so the clock moves by 6 and a kept post is due.
    now += evacvr::outboxRetryDelay(1) + 1;
    settle(*outbox);
    EXPECT_EQ(receiver.got().size(), c.retried ? 2u : 1u);
    if (c.delivery == Outbox::Delivery::Refused) {
      evacvr::OutboxVisit kept;
      // Reads the stored text back, because the refusal and its status must be in the storage and
      // not just in the outbox's memory.
      ASSERT_TRUE(Outbox::fromText(texts.begin()->second, kept));
      EXPECT_TRUE(kept.posts.at(0).refused);
      EXPECT_EQ(kept.posts.at(0).lastStatus, c.status);
    }
  }
}

// With the clock starting at 1000, the first try fails at once and is due again at 1005. Nothing
// goes at 1004; the second try goes at 1006. The next delay is 10, so nothing goes at 1015 and the
// third try succeeds at 1017.
TEST_F(OutboxFixture, ARetrySendsTheSameBodyAndKeyAndOnlySuccessRemovesIt) {
  Receiver receiver({503, 500, 200});
  auto outbox = make(receiver.server.url("/form"));
  outbox->send(kVisit, "form", "application/x-www-form-urlencoded", kBody);
  settle(*outbox);
  EXPECT_EQ(receiver.got().size(), 1u);
  now += evacvr::outboxRetryDelay(1) - 1;  // not yet due
  settle(*outbox);
  EXPECT_EQ(receiver.got().size(), 1u);
  now += 2;
  settle(*outbox);
  ASSERT_EQ(receiver.got().size(), 2u);
  now += evacvr::outboxRetryDelay(2) - 1;  // the interval grew
  settle(*outbox);
  EXPECT_EQ(receiver.got().size(), 2u);
  EXPECT_EQ(outbox->delivery(kVisit, "form"), Outbox::Delivery::Kept);
  // The error must describe the latest try, which got 500, not the earlier 503.
  EXPECT_NE(outbox->lastError(kVisit, "form").find("500"), std::string::npos);
  now += 2;
  settle(*outbox);
  const auto got = receiver.got();
  ASSERT_EQ(got.size(), 3u);
  for (const Answered& a : got) {
    EXPECT_EQ(a.body, kBody);
    // An unchanged key lets a receiver recognise a repeat of a post it has already taken.
    EXPECT_EQ(a.key, kVisit);
    EXPECT_EQ(a.contentType, "application/x-www-form-urlencoded");
  }
  EXPECT_EQ(outbox->delivery(kVisit, "form"), Outbox::Delivery::Sent);
  EXPECT_TRUE(texts.empty());
}

// The first outbox is destroyed at the end of the inner block, so the stored texts are all that
// passes to the second one.
TEST_F(OutboxFixture, WhatARunKeptIsSentAtTheNextStartToTheAddressSetThen) {
  {
    // Nothing listens there: a refused connection.
    auto first = make("http://127.0.0.1:9/forms/d/e/SECRETID/formResponse");
    first->send(kVisit, "form", "application/x-www-form-urlencoded", kBody);
    first->send(kVisit, "log", "application/x-ndjson", "{\"type\":\"visit\"}\n");
    settle(*first);
    EXPECT_EQ(first->delivery(kVisit, "form"), Outbox::Delivery::Kept);
  }
  ASSERT_EQ(texts.size(), 1u) << "one file per visit";
  EXPECT_EQ(texts.begin()->second.find("SECRETID"), std::string::npos)
      << "addresses (and the form id in them) stay out of the storage";

  Receiver receiver({200});
  settings = engine::Settings();
  auto second = make(receiver.server.url("/form"));
  // Checked before any poll: the kept visit must be readable from the storage alone.
  ASSERT_EQ(second->kept().size(), 1u);
  settle(*second);
  ASSERT_EQ(receiver.got().size(), 1u);
  EXPECT_EQ(receiver.got()[0].body, kBody);
  // The log has no address while research-url is empty: it stays kept, the form post is gone.
  const auto kept = second->kept();
  ASSERT_EQ(kept.size(), 1u);
  ASSERT_EQ(kept[0].posts.size(), 1u);
  EXPECT_EQ(kept[0].posts[0].kind, "log");
}

TEST(OutboxDelay, GrowsFromFiveSecondsToTenMinutes) {
  EXPECT_EQ(evacvr::outboxRetryDelay(1), 5);
  EXPECT_EQ(evacvr::outboxRetryDelay(2), 10);
  EXPECT_EQ(evacvr::outboxRetryDelay(3), 20);
  // Doubling from 5 would give 640 at the eighth try, so this is the first value held at 600.
  EXPECT_EQ(evacvr::outboxRetryDelay(8), 600);
  EXPECT_EQ(evacvr::outboxRetryDelay(1000), 600);
}

TEST(FolderOutbox, WritesWholeFilesAndRefusesNamesThatLeaveTheFolder) {
  evacvr::test::TempDir dir;
  evacvr::FolderOutboxStorage storage(dir.file("outbox"));
  std::string error;
  ASSERT_TRUE(storage.write("v1", "first", error)) << error;
  // Writing an existing name replaces its text.
  ASSERT_TRUE(storage.write("v1", "second", error)) << error;
  ASSERT_TRUE(storage.write("v2", "other", error)) << error;
  EXPECT_EQ(storage.read("v1"), "second");
  EXPECT_EQ(storage.names(), (std::vector<std::string>{"v1", "v2"}));
  // A leftover partial file would mean that the write did not finish cleanly.
  EXPECT_FALSE(std::filesystem::exists(dir.file("outbox/v1.json.partial")));
  for (const char* bad : {"../escape", "a/b", "", ".hidden"})
    EXPECT_FALSE(storage.write(bad, "x", error)) << bad;
  // This is where "../escape" would have landed, one level above the storage folder.
  EXPECT_FALSE(std::filesystem::exists(dir.file("escape.json")));
  ASSERT_TRUE(storage.remove("v1", error));
  EXPECT_EQ(storage.names(), (std::vector<std::string>{"v2"}));
}

// The storage sits directly on the temporary folder, so broken.json appears under the name
// "broken". It is reported through the out parameter, not as a kept visit, and polling must leave
// its bytes unchanged.
TEST(FolderOutbox, AFileThatCannotBeReadIsReportedAndLeftAlone) {
  evacvr::test::TempDir dir;
  dir.write("broken.json", "{ not json");
  engine::HttpClient http;
  engine::Settings settings;
  settings.declare("form-url", "", "http://127.0.0.1:9/");
  engine::Log log;
  Outbox outbox(http, settings, log, std::make_unique<evacvr::FolderOutboxStorage>(dir.path()));
  std::vector<std::string> unreadable;
  EXPECT_TRUE(outbox.kept(&unreadable).empty());
  EXPECT_EQ(unreadable, std::vector<std::string>{"broken"});
  outbox.poll();
  EXPECT_EQ(dir.read("broken.json"), "{ not json");
}

}  // namespace

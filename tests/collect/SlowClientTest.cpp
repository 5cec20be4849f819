#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include "collector/BoundedServer.h"
#include "tests/collect/CollectorProcess.h"
#include "tests/collect/RawConnection.h"

namespace collect::test {
namespace {

using Clock = std::chrono::steady_clock;

// Half of them only connect; the other half start a post and then send a byte a second, which
// never runs into a wait for the next piece.
struct SlowCrowd {
  SlowCrowd(const CollectorProcess& c, int count) {
    for (int i = 0; i < count; ++i) {
      connections.push_back(std::make_unique<RawConnection>(c.port()));
      if (i % 2) connections.back()->send("POST " + c.formPath() + " HTTP/1.1\r\nHost: x\r\n");
    }
    trickle = std::thread([this] {
      while (!stop) {
        for (std::size_t i = 1; i < connections.size(); i += 2)
          connections[i]->send("X");
        for (int k = 0; k < 10 && !stop; ++k)
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
  }
  ~SlowCrowd() {
    stop = true;
    trickle.join();
  }
  int connected() const {
    int n = 0;
    for (const auto& c : connections)
      n += c->connected();
    return n;
  }

  std::vector<std::unique_ptr<RawConnection>> connections;
  std::atomic<bool> stop{false};
  std::thread trickle;
};

// Seconds to a 200 for one ordinary post, or -1 with the reason.
double timedPost(const CollectorProcess& c, const std::string& id, std::string& why) {
  httplib::Client client("127.0.0.1", c.port());
  client.set_connection_timeout(5);
  client.set_read_timeout(5);  // a collector blocked by the crowd never answers at all
  const auto begin = Clock::now();
  const auto res = client.Post(c.formPath().c_str(), encodeForm(sampleValues(id)),
                               "application/x-www-form-urlencoded");
  if (!res || res->status != 200) {
    why = res ? "status " + std::to_string(res->status) : httplib::to_string(res.error());
    return -1;
  }
  return std::chrono::duration<double>(Clock::now() - begin).count();
}

TEST(CollectSlowClients, APostIsAnsweredWhileSixHundredSlowOrIdleConnectionsAreOpen) {
  CollectorProcess c;
  ASSERT_TRUE(c.started()) << c.log();
  std::string why;
  const double alone = timedPost(c, "alone", why);
  ASSERT_GE(alone, 0) << why;
  double crowded = -1;
  {
    SlowCrowd crowd(c, 600);
    ASSERT_EQ(crowd.connected(), 600);
    crowded = timedPost(c, "crowded", why);
    EXPECT_GE(crowded, 0) << why;
  }
  const auto rows = storedRows(c.dbPath());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].values[0], "crowded");
  std::cout << "[ figures  ] a post took " << crowded * 1000 << " ms beside 600 slow or idle "
            << "connections, " << alone * 1000 << " ms alone" << std::endl;
  EXPECT_EQ(c.stop(), 0);
}

// In process with short limits: what becomes of a connection that is slow, says nothing or sends
// too much.
TEST(CollectSlowClients, SlowSilentAndOversizedRequestsAreCutOff) {
  ServerLimits limits;
  limits.request = std::chrono::seconds(1);
  limits.idle = std::chrono::seconds(1);
  limits.requestBytes = 4096;
  BoundedServer server(limits);
  std::atomic<int> timedOut{0};
  server.onTimedOut = [&](const std::string& reason) {
    EXPECT_EQ(reason, "request not complete within 1 s");
    ++timedOut;
  };
  server.Post("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("ok", "text/plain");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread serving([&] { server.listenAfterBind(); });

  struct Case {
    const char* what;
    std::string sent;      // then a byte every 200 ms
    std::string answered;  // how the answer starts; empty: closed without one
  };
  const std::vector<Case> cases = {
      {"first line", "POS", "HTTP/1.1 408"},
      {"headers", "POST / HTTP/1.1\r\nHost: x\r\nX-Slow: ", "HTTP/1.1 400"},
      {"body", "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n", "HTTP/1.1 400"},
      {"nothing", "", ""},
  };
  std::vector<std::thread> clients;
  std::vector<std::string> answers(cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i)
    clients.emplace_back([&, i] {
      RawConnection raw(port);
      raw.send(cases[i].sent);
      const auto giveUp = Clock::now() + std::chrono::seconds(5);
      while (!cases[i].sent.empty() && !raw.readable(200) && Clock::now() < giveUp)
        raw.send("a");
      answers[i] = raw.readAll(5000);
    });
  for (auto& t : clients)
    t.join();
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(answers[i].substr(0, cases[i].answered.size()), cases[i].answered)
        << cases[i].what << ": " << answers[i];
  EXPECT_EQ(timedOut, 1);

  // Headers past the byte limit: refused, and the rest is not read as another request.
  {
    RawConnection raw(port);
    raw.send("POST / HTTP/1.1\r\nHost: x\r\n");
    for (int i = 0; i < 100; ++i)
      raw.send("X-Filler: " + std::string(90, 'f') + "\r\n");
    raw.send("\r\n");
    const std::string answer = raw.readAll(5000);
    EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer;
    EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << answer;
  }

  // An ordinary request on the same server is still served.
  httplib::Client client("127.0.0.1", port);
  const auto res = client.Post("/", "x", "text/plain");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, "ok");
  server.stop();
  serving.join();
}

}  // namespace
}  // namespace collect::test

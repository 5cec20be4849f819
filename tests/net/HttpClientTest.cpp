/*
 * Runs the engine's HTTP client against servers on the loopback interface and checks what the
 * caller sees and what the server received. A request comes back at once as a shared handle and
 * moves on when the client is polled, either by the frames of a World or directly through poll and
 * waitAll. The fixture's /slow route blocks on a gate, which lets a test look at a request while
 * it is surely unfinished. Raw socket servers supply broken replies, and stand-alone clients with
 * their own library object cover shutdown and loading failures.
 */
#include "engine/net/HttpClient.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/net/CurlLibrary.h"
#include "engine/net/HttpReply.h"
#include "engine/net/Net.h"
#include "tests/net/LoopbackServer.h"
#include "tests/net/RawReplyServer.h"
#include "tests/support/World.h"

namespace {

using engine::HttpClient;
using engine::HttpRequest;
using evacvr::test::Gate;
using evacvr::test::LoopbackServer;
using evacvr::test::RawReplyServer;
using evacvr::test::World;
using testing::HasSubstr;
using testing::StartsWith;

// Generous guard so a broken client fails the test instead of hanging it.
constexpr std::chrono::seconds kGuard{20};

// Runs frames until the request is done or the guard passes; returns the frames run.
int framesUntilDone(World& world, const HttpRequest& r) {
  // A steady clock keeps the limit right when the system time is changed.
  const auto end = std::chrono::steady_clock::now() + kGuard;
  int n = 0;
  // Also ends when the guard runs out, without reporting it, so callers check done() themselves
  // before they look at the result.
  while (!r.done() && std::chrono::steady_clock::now() < end) {
    world.frames(1);
    ++n;
  }
  return n;
}

// A loopback port with nothing listening: bound to get a free number, then closed.
int closedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 asks the kernel for a free port; getsockname then reads back the number it chose, in
  // network byte order.
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// A World with the client installed and a server with ready routes. Handlers run on the server's
// side while the test runs frames, so what they share is the gate and an atomic flag.
class Net : public testing::Test {
 protected:
  void SetUp() override {
    engine::installNet(world.app);
    server.post("/form", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("ok", "text/plain");
    });
    server.get("/page", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html>Καλημέρα</html>", "text/html; charset=utf-8");
    });
    server.get("/old",
               [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/page"); });
    // Redirects a POST, which the client must report as a 302 instead of following.
    server.post("/moved",
                [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/form"); });
    server.post("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such form", "text/plain");
    });
    server.post("/broken",
                [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    // The flag is raised before the wait, so a test that sees it knows the request has arrived and
    // is being held. The five-second limit lets the handler finish even if nobody opens the gate.
    server.post("/slow", [this](const httplib::Request&, httplib::Response& res) {
      slowEntered = true;
      gate.wait(std::chrono::seconds(5));
      res.set_content("late", "text/plain");
    });
    server.start();
  }
  // Frees a handler still waiting in /slow; otherwise stopping the server could take up to that
  // handler's five seconds.
  void TearDown() override { gate.open(); }

  HttpClient& client() { return world.app.get<HttpClient>(); }

  World world;
  Gate gate;
  // Written by the handler and read by the test's own loop, hence atomic.
  std::atomic<bool> slowEntered{false};
  LoopbackServer server;  // last: stops (and joins its handlers) before the gate goes
};

TEST_F(Net, PostSucceedsAndServerReceivesExactBodyAndContentType) {
  engine::FormBody form;
  // The values cover multi-byte UTF-8, the characters that have a meaning in a form body, and an
  // empty value, which must still be sent with its key.
  form.add("entry.1", "Γιώργος Π").add("entry.2", "a&b=c+d").add("entry.3", "");
  auto r = client().post(server.url("/form"), form);
  // Nothing has polled the client yet, so the request cannot have finished.
  EXPECT_FALSE(r->done());

  framesUntilDone(world, *r);  // polled by the frame's platform step only
  ASSERT_TRUE(r->done());
  EXPECT_TRUE(r->succeeded()) << r->error();
  EXPECT_EQ(r->status(), 200);
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(r->body(), "ok");
  EXPECT_EQ(client().inFlight(), 0u);

  const auto got = server.received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].method, "POST");
  // urlencode's output for the same pairs.
  EXPECT_EQ(got[0].body,
            "entry.1=%CE%93%CE%B9%CF%8E%CF%81%CE%B3%CE%BF%CF%82+%CE%A0&entry.2=a%26b%3Dc%2Bd&"
            "entry.3=");
  EXPECT_EQ(got[0].contentType, "application/x-www-form-urlencoded");
}

// SetUp has already installed the client once. A second install must neither replace it, which
// would strand requests in flight, nor add another hook to the frame's Http slot.
TEST_F(Net, InstallIsIdempotent) {
  HttpClient* first = &client();
  const auto hooks = world.app.hooks.count(engine::FrameSlot::Http);
  engine::installNet(world.app);
  EXPECT_EQ(&client(), first);
  EXPECT_EQ(world.app.hooks.count(engine::FrameSlot::Http), hooks);
}

// A reply with an error status is a failure, yet its status and body stay readable and the status
// line serves as the error text.
TEST_F(Net, ErrorStatusesFailWithTheirStatusLine) {
  struct Case {
    const char* path;
    long status;
    const char* statusLine;
    const char* body;
  };
  const Case cases[] = {
      {"/missing", 404, "HTTP/1.1 404 Not Found", "no such form"},
      {"/broken", 500, "HTTP/1.1 500 Internal Server Error", ""},
      // Not followed: the form post must not turn into a GET of the new location.
      {"/moved", 302, "HTTP/1.1 302 Found", ""},
  };
  for (const auto& c : cases) {
    auto r = client().postForm(server.url(c.path), "a=1");
    framesUntilDone(world, *r);
    ASSERT_TRUE(r->done()) << c.path;
    EXPECT_FALSE(r->succeeded()) << c.path;
    EXPECT_EQ(r->status(), c.status) << c.path;
    EXPECT_EQ(r->error(), c.statusLine) << c.path;
    EXPECT_EQ(r->body(), c.body) << c.path;
  }
  // Three posts, three arrivals: a followed redirect would have shown up as a fourth request, to
  // /form.
  const auto got = server.received();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2].path, "/moved");
}

TEST_F(Net, ClosedPortFailsWithTheTransportError) {
  const int port = closedPort();
  auto r = client().get("http://127.0.0.1:" + std::to_string(port) + "/");
  framesUntilDone(world, *r);
  ASSERT_TRUE(r->done());
  EXPECT_FALSE(r->succeeded());
  // Status 0 means that no HTTP reply came at all, unlike the error statuses above.
  EXPECT_EQ(r->status(), 0);
  // The detailed error buffer text, which names the port (the generic code text does not).
  EXPECT_THAT(r->error(), HasSubstr("port " + std::to_string(port)));
}

// The path is one that many Linux machines have, so an empty body matters: the scheme must be
// refused before the file is read.
TEST_F(Net, OnlyHttpAddressesAreFetched) {
  auto r = client().get("file:///etc/hostname");
  framesUntilDone(world, *r);
  ASSERT_TRUE(r->done());
  EXPECT_FALSE(r->succeeded());
  EXPECT_EQ(r->body(), "");
  EXPECT_THAT(r->error(), HasSubstr("\"file\""));
}

// The server's certificate is self-signed. Verification fails during the handshake, before any
// HTTP is sent, so the handler's text does not arrive and the server records no request.
TEST_F(Net, TlsPeerIsVerified) {
  LoopbackServer tls(EVACVR_TEST_FIXTURES "/net/selfsigned.crt",
                     EVACVR_TEST_FIXTURES "/net/selfsigned.key");
  tls.get("/page", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("secret", "text/plain");
  });
  tls.start();
  auto r = client().get(tls.url("/page"));
  framesUntilDone(world, *r);
  ASSERT_TRUE(r->done());
  EXPECT_FALSE(r->succeeded());
  EXPECT_EQ(r->status(), 0);
  EXPECT_EQ(r->body(), "");
  EXPECT_THAT(r->error(), HasSubstr("certificate"));
  EXPECT_TRUE(tls.received().empty());
}

TEST_F(Net, FramesGoOnWhileTheServerIsSlow) {
  auto r = client().postForm(server.url("/slow"), "a=1");
  const auto end = std::chrono::steady_clock::now() + kGuard;
  // Taken before the first frame, so that the count below covers the wait for the handler as well.
  const auto startFrame = world.app.time.frame;
  while (!slowEntered && std::chrono::steady_clock::now() < end)
    world.frames(1);
  ASSERT_TRUE(slowEntered);
  world.frames(30);
  // The server still holds the answer, yet every frame (and its poll) has returned.
  EXPECT_FALSE(r->done());
  EXPECT_EQ(client().inFlight(), 1u);
  // Strictly greater holds because the transfer needs at least one frame to reach the handler:
  // from frame 10, one frame of waiting plus 30 gives 41, above 40.
  EXPECT_GT(world.app.time.frame, startFrame + 30);

  gate.open();
  framesUntilDone(world, *r);
  ASSERT_TRUE(r->done());
  EXPECT_TRUE(r->succeeded()) << r->error();
  EXPECT_EQ(r->body(), "late");
}

// Unlike a POST, a GET is followed from /old to /page, and the caller sees the final status and
// body.
TEST_F(Net, GetReturnsTheBodyAndFollowsRedirects) {
  for (const char* path : {"/page", "/old"}) {
    auto r = client().get(server.url(path));
    framesUntilDone(world, *r);
    ASSERT_TRUE(r->done()) << path;
    EXPECT_TRUE(r->succeeded()) << path << ": " << r->error();
    EXPECT_EQ(r->status(), 200) << path;
    EXPECT_EQ(r->body(), "<html>Καλημέρα</html>") << path;
  }
}

TEST_F(Net, PerRequestTimeoutOnlyBeforeTheTransferStarts) {
  auto r = client().postForm(server.url("/slow"), "a=1");
  // Well below the five seconds /slow may hold its answer, so the timeout is what ends this
  // request.
  EXPECT_TRUE(r->setTimeout(0.2));
  // Polls until libcurl, whose load the request began, has loaded and the transfer starts.
  const auto end = std::chrono::steady_clock::now() + kGuard;
  while (!r->started() && std::chrono::steady_clock::now() < end)
    client().poll();
  EXPECT_TRUE(r->started());
  // Refused once the transfer runs. Had the 30 seconds been taken, the handler would have given up
  // waiting and answered, and the request would have succeeded instead of timing out.
  EXPECT_FALSE(r->setTimeout(30));
  // True means nothing is left in flight, not that the request went well.
  EXPECT_TRUE(client().waitAll(kGuard.count()));
  ASSERT_TRUE(r->done());
  EXPECT_FALSE(r->succeeded());
  EXPECT_EQ(r->status(), 0);
  EXPECT_THAT(r->error(), HasSubstr("timed out"));
}

std::string gzipped(const std::string& data) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);  // 15 + 16: gzip wrapping
  // deflateBound gives the largest size the result can have, so a single deflate call with
  // Z_FINISH has room for everything; the string is cut to the real length afterwards.
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// One scripted answer: reply gets the connected socket and writes raw bytes to it, and error is a
// part of the message to look for.
struct FaultyReply {
  const char* what;
  RawReplyServer::Reply reply;
  std::string error;  // empty: the request succeeds
};

// Replies a server may send that must not count as a success nor be kept whole.
TEST_F(Net, FaultyRepliesFailWithAClearMessage) {
  // 64 MiB of zeros, which gzip shrinks to far less than the 2 MiB limit. The size on the wire
  // therefore looks harmless, and the limit has to apply to the decoded bytes. The reply below
  // holds a reference to this string, so it must outlive the cases.
  const std::string bomb = gzipped(std::string(std::size_t{64} << 20, '\0'));
  const std::vector<FaultyReply> cases = {
      {"whole small reply",
       [](RawReplyServer&, int fd) {
         RawReplyServer::send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
       },
       ""},
      {"cut off inside the headers",
       [](RawReplyServer&, int fd) { RawReplyServer::send(fd, "HTTP/1.1 200 OK\r\nContent-Len"); },
       "reply ended inside its headers"},
      {"cut off after the status line",
       [](RawReplyServer&, int fd) { RawReplyServer::send(fd, "HTTP/1.1 200 OK\r\n"); },
       "reply ended inside its headers"},
      {"body shorter than announced",
       [](RawReplyServer&, int fd) {
         RawReplyServer::send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc");
       },
       "transfer closed"},
      {"endless body",
       [](RawReplyServer& s, int fd) {
         // Without a Content-Length the body lasts until the connection closes. After 32 pieces of
         // 64 KiB it stands at exactly 2 MiB, so the next one breaks the limit. The loop ends when
         // the client hangs up and send fails, or when the server is stopping.
         RawReplyServer::send(fd, "HTTP/1.1 200 OK\r\n\r\n");
         const std::string piece(1 << 16, 'x');
         while (!s.stopping() && RawReplyServer::send(fd, piece)) {
         }
       },
       "reply larger than 2 MiB; reading stopped"},
      {"decompression bomb",
       [&bomb](RawReplyServer&, int fd) {
         RawReplyServer::send(fd, "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                                      std::to_string(bomb.size()) + "\r\n\r\n" + bomb);
       },
       "reply larger than 2 MiB; reading stopped"},
      {"never answers", [](RawReplyServer& s, int fd) { s.holdUntilClosed(fd); }, "timed out"},
  };
  // Keeps the case that never answers short; with the usual 30 seconds it would outlast the guard.
  ASSERT_TRUE(client().setDefaultTimeout(1.0));
  for (const auto& k : cases) {
    // A new server for each case, destroyed when the round ends; it hides the fixture's server of
    // the same name.
    RawReplyServer server(k.reply);
    auto post = client().postForm(server.url("/form"), "a=1");
    ASSERT_TRUE(client().waitAll(kGuard.count())) << k.what;
    ASSERT_TRUE(post->done()) << k.what;
    if (k.error.empty()) {
      EXPECT_TRUE(post->succeeded()) << k.what << ": " << post->error();
    } else {
      EXPECT_FALSE(post->succeeded()) << k.what;
      EXPECT_THAT(post->error(), HasSubstr(k.error)) << k.what;
      // A failed request may keep part of its body, but no more than the limit.
      EXPECT_LE(post->body().size(), engine::HttpReply::kMaxBodyBytes) << k.what;
    }
  }
}

TEST_F(Net, DefaultTimeoutTakesOnlyAPositiveNumber) {
  EXPECT_EQ(client().defaultTimeout(), 30.0);
  // NaN needs its own case because every ordered comparison with it is false, so a plain test for
  // "zero or less" would let it through.
  for (double bad : {0.0, -1.0, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()})
    EXPECT_FALSE(client().setDefaultTimeout(bad)) << bad;
  EXPECT_EQ(client().defaultTimeout(), 30.0);
}

// A wait that runs out returns false and leaves the request alive, so a later wait can still
// finish it.
TEST_F(Net, WaitAllLetsARequestFinishWithoutFrames) {
  auto r = client().postForm(server.url("/slow"), "a=1");
  EXPECT_FALSE(client().waitAll(0.05));  // still held by the server
  EXPECT_FALSE(r->done());
  gate.open();
  EXPECT_TRUE(client().waitAll(kGuard.count()));
  EXPECT_TRUE(r->succeeded()) << r->error();
  EXPECT_EQ(client().inFlight(), 0u);
}

TEST_F(Net, ShuttingDownFailsRequestsStillInFlight) {
  // Declared outside the block so that the handles outlive the client and can be read after its
  // destructor has run.
  std::shared_ptr<HttpRequest> queued, running;
  {
    HttpClient own;
    running = own.postForm(server.url("/slow"), "a=1");
    // Gives the first request a poll; the second is added afterwards and gets none, so the
    // destructor meets requests at two stages and must finish both.
    own.poll();
    queued = own.get(server.url("/page"));
  }
  for (const auto& r : {queued, running}) {
    ASSERT_TRUE(r->done());
    EXPECT_FALSE(r->succeeded());
    EXPECT_EQ(r->error(), "request cancelled: the HTTP client shut down");
  }
}

// libcurl is loaded at run time; a library that cannot be loaded fails every request with the
// loader's reason, and a client that never had a request to start never needs it.
TEST_F(Net, MissingLibraryFailsRequestsWithTheReason) {
  // Declared before the clients that refer to it, and so destroyed after them.
  engine::CurlLibrary missing("libcurl-not-installed.so.4");
  {
    HttpClient idle(missing);
    idle.poll();
    EXPECT_EQ(idle.inFlight(), 0u);
  }
  HttpClient own(missing);
  auto post = own.postForm(server.url("/page"), "a=1");
  auto get = own.get(server.url("/page"));
  EXPECT_TRUE(own.waitAll(kGuard.count()));
  for (const auto& r : {post, get}) {
    ASSERT_TRUE(r->done());
    EXPECT_FALSE(r->succeeded());
    EXPECT_EQ(r->status(), 0);
    EXPECT_THAT(r->error(), StartsWith("HTTP is unavailable: cannot load libcurl-not-installed"));
  }
  // Both addresses point at a running server, so the empty list shows that the failure came before
  // any connection was used.
  EXPECT_TRUE(server.received().empty());
}

// A library held mid-load (a pipe, whose opening waits for a writer) holds no frame back: the
// request waits for the load, then fails with its reason.
TEST_F(Net, FramesGoOnWhileTheLibraryLoads) {
  // The process id keeps test runs that share a temporary directory from meeting at the same pipe.
  const std::string pipe = testing::TempDir() + "libcurl-held-" + std::to_string(::getpid());
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  {
    engine::CurlLibrary held(pipe);
    HttpClient own(held);
    auto r = own.postForm(server.url("/form"), "a=1");
    // Opening a pipe for reading blocks until a writer opens it, so the load cannot end during
    // these polls, and each of them must return all the same.
    for (int i = 0; i < 5; ++i)
      own.poll();
    EXPECT_FALSE(held.finished());
    EXPECT_FALSE(r->started());
    EXPECT_EQ(own.inFlight(), 1u);
    ::close(::open(pipe.c_str(), O_WRONLY));  // the load reads an empty file
    // The open and close just above released the loader, which found an empty file in place of a
    // library. The wait now sees the load fail and passes the reason to the request.
    EXPECT_TRUE(own.waitAll(kGuard.count()));
    ASSERT_TRUE(r->done());
    EXPECT_FALSE(r->succeeded());
    EXPECT_THAT(r->error(), StartsWith("HTTP is unavailable: cannot load " + pipe));
  }
  ::unlink(pipe.c_str());
  EXPECT_TRUE(server.received().empty());
}

// Posts on start and logs the outcome, the way a form sender does.
class Poster : public engine::Component {
 public:
  std::string url;
  // Points at the test's own variable, which is set when the request is made. Being weak, it shows
  // whether anyone still holds the request without keeping it alive.
  std::weak_ptr<HttpRequest>* seen = nullptr;
  void start() override { startSequence(send(url)); }
  // The address is taken by value, so the coroutine keeps its own copy for as long as it is
  // suspended.
  engine::TimedSequence send(std::string to) {
    auto r = app().get<HttpClient>().postForm(to, "entry.1=x");
    *seen = r;
    // Named, and held: the predicate owns a reference (see TimedSequence.h).
    engine::HeldUntil finished{[r] { return r->done(); }};
    co_await finished;
    app().log.info("observed");
  }
};

TEST_F(Net, RequestOutlivesItsScene) {
  std::weak_ptr<HttpRequest> seen;
  const std::string url = server.url("/slow");
  // Scene 0 holds the sender and scene 1 is empty, so moving to scene 1 removes everything but the
  // client that could hold the request.
  world.useSceneBuilders({[&](engine::Scene& s) {
                            auto& p = s.createNode("sender").addComponent<Poster>();
                            p.url = url;
                            p.seen = &seen;
                          },
                          [](engine::Scene&) {}});
  // The first frame starts the component, which posts and fills in seen.
  world.frames(1);
  ASSERT_FALSE(seen.expired());

  // Destroys the sender while its sequence still waits for the reply, and with it the references
  // the coroutine held.
  world.app.scenes().loadNow(1);
  // The requester and its sequence are gone; the client still carries the request.
  ASSERT_FALSE(seen.expired());
  const auto end = std::chrono::steady_clock::now() + kGuard;
  while (!slowEntered && std::chrono::steady_clock::now() < end)
    world.frames(1);
  EXPECT_TRUE(slowEntered);
  gate.open();
  EXPECT_TRUE(client().waitAll(kGuard.count()));

  // Once the request is finished the client lets go of it too, and that was the last reference.
  EXPECT_TRUE(seen.expired());
  const auto got = server.received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].body, "entry.1=x");
  // The sequence went away with its scene, so it must not resume and log when the reply comes.
  EXPECT_FALSE(world.logged("observed"));
}

}  // namespace

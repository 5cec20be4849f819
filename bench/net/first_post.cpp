// What the window's first post costs now that libcurl loads with it, in a fresh process:
//   first_post [--frames-ms 11]
// posts to a loopback server from a frame loop (a poll() every frame) and prints
//   first_post_ms=… second_post_ms=… longest_poll_ms=…
// the first post's time from request to reply (libcurl's load inside it), the same for a second
// post with the library loaded, and the longest single poll() over both: how long a frame waited.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "engine/net/HttpClient.h"

namespace {

using Clock = std::chrono::steady_clock;

// A loopback server answering each request "ok", on its own thread: plain sockets, so that no
// TLS library is in the process before libcurl brings its own.
class OkServer {
 public:
  OkServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len);
    ::listen(fd_, 4);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~OkServer() {
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  int port() const { return port_; }

 private:
  void serve() {
    for (;;) {
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string in;
      char buf[4096];
      std::size_t end = std::string::npos;
      long length = 0;
      for (ssize_t n; (n = ::read(c, buf, sizeof buf)) > 0;) {
        in.append(buf, static_cast<std::size_t>(n));
        if (end == std::string::npos && (end = in.find("\r\n\r\n")) != std::string::npos) {
          const std::size_t at = in.find("Content-Length: ");
          if (at < end) length = std::atol(in.c_str() + at + 16);
        }
        if (end != std::string::npos && in.size() >= end + 4 + static_cast<std::size_t>(length))
          break;
      }
      const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
      ssize_t sent = ::write(c, reply, sizeof reply - 1);
      static_cast<void>(sent);
      ::close(c);
    }
  }
  int fd_ = -1, port_ = 0;
  std::thread thread_;
};

double msBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// One post from a frame loop; the time to its reply, and the longest poll on the way.
double post(engine::HttpClient& client, const std::string& url, int frameMs, double& longestPoll,
            bool& ok) {
  const auto start = Clock::now();
  auto request = client.postForm(url, "entry.1=x");
  while (!request->done()) {
    const auto t = Clock::now();
    client.poll();
    longestPoll = std::max(longestPoll, msBetween(t, Clock::now()));
    if (!request->done()) std::this_thread::sleep_for(std::chrono::milliseconds(frameMs));
    if (msBetween(start, Clock::now()) > 10000) break;
  }
  ok = ok && request->succeeded();
  if (!request->succeeded()) std::fprintf(stderr, "first_post: %s\n", request->error().c_str());
  return msBetween(start, Clock::now());
}

}  // namespace

int main(int argc, char** argv) {
  int frameMs = 11;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--frames-ms") == 0) frameMs = std::max(0, std::atoi(argv[i + 1]));
  OkServer server;
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/form";
  double longestPoll = 0;
  bool ok = true;
  {
    engine::HttpClient client;
    const double first = post(client, url, frameMs, longestPoll, ok);
    const double second = post(client, url, frameMs, longestPoll, ok);
    if (ok)
      std::printf("first_post_ms=%.2f second_post_ms=%.2f longest_poll_ms=%.2f\n", first, second,
                  longestPoll);
  }
  return ok ? 0 : 1;
}

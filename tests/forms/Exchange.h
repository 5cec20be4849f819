#pragma once
// Helpers shared by the form, web-app and probe tests: running frames until the HTTP client has
// nothing left, and a loopback port nobody listens on.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "engine/core/App.h"
#include "engine/net/HttpClient.h"
#include "tests/support/World.h"

namespace evacvr::test {

// Generous guard so a broken exchange fails the test instead of hanging it.
inline constexpr std::chrono::seconds kGuard{20};

// Frames until every request is complete (or the guard passes), then one more so a waiting
// sequence sees the outcome. False if requests were still in flight at the guard.
inline bool framesUntilIdle(World& world) {
  auto& client = world.app.get<engine::HttpClient>();
  const auto end = std::chrono::steady_clock::now() + kGuard;
  while (client.inFlight() > 0 && std::chrono::steady_clock::now() < end)
    world.frames(1);
  world.frames(1);
  return client.inFlight() == 0;
}

// A loopback port with nothing listening: bound to get a free number, then closed.
inline int refusedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

inline std::string refusedUrl(int port) {
  return "http://127.0.0.1:" + std::to_string(port) + "/";
}

}  // namespace evacvr::test

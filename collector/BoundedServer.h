#pragma once
// The collector's HTTP server: a connection gets its own thread, so clients that send slowly or
// not at all cannot hold up anyone else, and each request must arrive whole within a time limit,
// so such a client cannot hold its thread for long either.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace collect {

struct ServerLimits {
  std::size_t connections = 1000;         // served at once; more wait for a free thread
  std::chrono::seconds request{10};       // from a request's first byte to the end of its body
  std::chrono::seconds idle{5};           // waiting for a request on an open connection
  std::chrono::seconds read{5};           // waiting for any one piece of a request
  std::chrono::seconds write{5};          // waiting for room to send any one piece of an answer
  std::size_t requestBytes = 256 * 1024;  // read of one request, head and body: headers are kept
};

class BoundedServer : public httplib::Server {
 public:
  explicit BoundedServer(ServerLimits limits = {});

  // Called with a line's worth of reason when a request whose first line never came whole was
  // answered 408; the library logs every other request itself.
  std::function<void(const std::string& reason)> onTimedOut;

  // listen_after_bind with a listen queue deep enough for a burst of clients and room for as many
  // open sockets as it serves.
  bool listenAfterBind();

  const ServerLimits& limits() const { return limits_; }

 private:
  bool process_and_close_socket(socket_t sock) override;

  const ServerLimits limits_;
};

}  // namespace collect

#pragma once
// A cpp-httplib server on 127.0.0.1 at a free port, run on its own thread, that records every
// request it receives. Register routes with post() / get() before start().

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace evacvr::test {

struct ReceivedRequest {
  std::string method;
  std::string path;
  std::string body;
  std::string contentType;
};

// Holds a handler until the test opens it (or a safety limit passes, so a blocked client shows
// up as a failed assertion rather than a hung test).
class Gate {
 public:
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    cv_.notify_all();
  }
  void wait(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, limit, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
};

class LoopbackServer {
 public:
  LoopbackServer() : LoopbackServer(std::make_unique<httplib::Server>(), "http") {}
  // HTTPS with the given certificate and key files.
  LoopbackServer(const std::string& certFile, const std::string& keyFile)
      : LoopbackServer(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str()),
                       "https") {}
  ~LoopbackServer() {
    server_->stop();
    if (thread_.joinable()) thread_.join();
  }

  // Routes that record each request (with its body) before answering.
  void post(const std::string& path, httplib::Server::Handler handler) {
    server_->Post(path, recorded(std::move(handler)));
  }
  void get(const std::string& path, httplib::Server::Handler handler) {
    server_->Get(path, recorded(std::move(handler)));
  }

  void start() {
    // One request per connection: the client's cached connection would otherwise hold a server
    // worker (and the server's shutdown) until the keep-alive time-out.
    server_->set_keep_alive_max_count(1);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  int port() const { return port_; }
  std::string url(const std::string& path) const {
    return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
  }
  std::vector<ReceivedRequest> received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  LoopbackServer(std::unique_ptr<httplib::Server> server, std::string scheme)
      : server_(std::move(server)), scheme_(std::move(scheme)) {
    port_ = server_->bind_to_any_port("127.0.0.1");
  }

  httplib::Server::Handler recorded(httplib::Server::Handler handler) {
    return [this, handler = std::move(handler)](const httplib::Request& req,
                                                httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        received_.push_back({req.method, req.path, req.body, req.get_header_value("Content-Type")});
      }
      handler(req, res);
    };
  }

  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  std::thread thread_;
  int port_ = -1;
  mutable std::mutex mutex_;
  std::vector<ReceivedRequest> received_;
};

}  // namespace evacvr::test

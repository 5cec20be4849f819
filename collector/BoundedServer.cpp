#include "collector/BoundedServer.h"

#include <netdb.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace collect {

namespace {

using Clock = std::chrono::steady_clock;

// A thread for each connection up to a limit; beyond it connections wait for one to end. The
// state is shared with the threads, which may still be unwinding after shutdown() returns.
class ConnectionThreads : public httplib::TaskQueue {
 public:
  explicit ConnectionThreads(std::size_t limit) : state_(std::make_shared<State>(limit)) {}

  void enqueue(std::function<void()> fn) override {
    std::unique_lock lock(state_->mutex);
    if (state_->running >= state_->limit) {
      state_->waiting.push_back(std::move(fn));
      return;
    }
    ++state_->running;
    lock.unlock();
    try {
      std::thread([state = state_, fn = std::move(fn)]() mutable {
        run(*state, std::move(fn));
      }).detach();
    } catch (const std::system_error&) {
      // No thread to be had: the connection waits for a running one, or runs here when none is.
      lock.lock();
      --state_->running;
      if (state_->running > 0) {
        state_->waiting.push_back(std::move(fn));
        return;
      }
      lock.unlock();
      fn();
    }
  }

  // Every connection is served to its end first; the server has stopped taking new ones.
  void shutdown() override {
    std::unique_lock lock(state_->mutex);
    state_->idle.wait(lock, [&] { return state_->running == 0; });
  }

 private:
  struct State {
    explicit State(std::size_t n) : limit(n) {}
    const std::size_t limit;
    std::mutex mutex;
    std::condition_variable idle;
    std::deque<std::function<void()>> waiting;
    std::size_t running = 0;
  };

  static void run(State& state, std::function<void()> fn) {
    for (;;) {
      fn();
      std::lock_guard lock(state.mutex);
      if (state.waiting.empty()) {
        if (--state.running == 0) state.idle.notify_all();
        return;
      }
      fn = std::move(state.waiting.front());
      state.waiting.pop_front();
    }
  }

  std::shared_ptr<State> state_;
};

int millisecondsUntil(Clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
  return static_cast<int>(std::max<long long>(0, left.count()));
}

bool waitFor(int sock, short events, int milliseconds) {
  pollfd p{sock, events, 0};
  int n;
  while ((n = ::poll(&p, 1, milliseconds)) < 0 && errno == EINTR) {
  }
  return n > 0 && (p.revents & (events | POLLHUP | POLLERR));
}

void addressOf(const sockaddr_storage& addr, socklen_t len, std::string& ip, int& port) {
  char host[NI_MAXHOST], service[NI_MAXSERV];
  if (::getnameinfo(reinterpret_cast<const sockaddr*>(&addr), len, host, sizeof host, service,
                    sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
    ip = host;
    port = std::atoi(service);
  }
}

// Closing with unread bytes waiting would reset the connection and could take the answer with it
// before the client reads it: the rest is read and dropped for a moment first.
void closeGently(int sock) {
  ::shutdown(sock, SHUT_WR);
  const auto until = Clock::now() + std::chrono::milliseconds(200);
  char sink[4096];
  while (waitFor(sock, POLLIN, millisecondsUntil(until)) &&
         ::recv(sock, sink, sizeof sink, 0) > 0) {
  }
  ::close(sock);
}

// A socket read through a small buffer, every read of a request bounded by the request's
// deadline as well as by the wait for its next piece.
class DeadlineStream : public httplib::Stream {
 public:
  DeadlineStream(int sock, const ServerLimits& limits) : sock_(sock), limits_(limits) {}
  using httplib::Stream::write;

  void startRequest() {
    deadline_ = Clock::now() + limits_.request;
    expired_ = false;
    wrote_ = false;
    taken_ = 0;
    answerHead_.clear();
    headSeen_ = false;
    answerCloses_ = false;
  }
  bool expired() const { return expired_; }
  bool wrote() const { return wrote_; }
  // The answer said "Connection: close". The library keeps reading after such an answer, and an
  // answer given before the body was read would let that body be taken as the next request.
  bool answerCloses() const { return answerCloses_; }
  bool full() const { return taken_ >= limits_.requestBytes; }

  // Waits for the next request: true once a byte of it is here.
  bool waitForRequest(const std::atomic<socket_t>& listening) const {
    if (begin_ < end_) return true;
    const auto until = Clock::now() + limits_.idle;
    while (listening != INVALID_SOCKET && Clock::now() < until)
      if (waitFor(sock_, POLLIN, std::min(100, millisecondsUntil(until)))) return true;
    return false;
  }

  bool is_readable() const override {
    if (begin_ < end_) return true;
    const auto now = Clock::now();
    // Checked first: a client sending a byte now and then always has one waiting.
    expired_ = now >= deadline_;
    if (expired_) return false;
    const bool deadlineFirst = deadline_ <= now + limits_.read;
    if (waitFor(sock_, POLLIN, millisecondsUntil(deadlineFirst ? deadline_ : now + limits_.read)))
      return true;
    expired_ = deadlineFirst;
    return false;
  }

  bool is_writable() const override {
    return waitFor(sock_, POLLOUT,
                   static_cast<int>(std::chrono::milliseconds(limits_.write).count()));
  }

  ssize_t read(char* ptr, size_t size) override {
    if (taken_ >= limits_.requestBytes) return -1;  // the library would keep headers without end
    if (begin_ == end_) {
      if (!is_readable()) return -1;
      ssize_t n;
      while ((n = ::recv(sock_, buffer_, sizeof buffer_, 0)) < 0 && errno == EINTR) {
      }
      if (n <= 0) return n;
      begin_ = 0;
      end_ = static_cast<std::size_t>(n);
    }
    const std::size_t n = std::min({size, end_ - begin_, limits_.requestBytes - taken_});
    std::memcpy(ptr, buffer_ + begin_, n);
    begin_ += n;
    taken_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    wrote_ = true;
    noteAnswerHead(ptr, size);
    if (!is_writable()) return -1;
    ssize_t n;
    while ((n = ::send(sock_, ptr, size, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    return n;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
      addressOf(addr, len, ip, port);
  }

  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
      addressOf(addr, len, ip, port);
  }

  socket_t socket() const override { return sock_; }

 private:
  static constexpr std::size_t kMaxAnswerHead = 16 * 1024;

  // Reads the header block of the final answer (an interim 100 Continue is skipped).
  void noteAnswerHead(const char* ptr, std::size_t size) {
    if (headSeen_) return;
    answerHead_.append(ptr, std::min(size, kMaxAnswerHead - answerHead_.size()));
    const std::size_t end = answerHead_.find("\r\n\r\n");
    if (end == std::string::npos && answerHead_.size() < kMaxAnswerHead) return;
    std::string head =
        answerHead_.substr(0, end == std::string::npos ? answerHead_.size() : end + 2);
    const std::string rest = end == std::string::npos ? "" : answerHead_.substr(end + 4);
    answerHead_.clear();
    if (head.rfind("HTTP/1.1 1", 0) == 0 && end != std::string::npos) {
      if (!rest.empty()) noteAnswerHead(rest.data(), rest.size());
      return;
    }
    headSeen_ = true;
    for (char& c : head)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    answerCloses_ = head.find("\r\nconnection: close\r\n") != std::string::npos;
  }

  const int sock_;
  const ServerLimits& limits_;
  Clock::time_point deadline_ = Clock::now();
  mutable bool expired_ = false;
  bool wrote_ = false;
  char buffer_[4096];
  std::size_t begin_ = 0, end_ = 0;
  std::size_t taken_ = 0;  // of this request
  std::string answerHead_;
  bool headSeen_ = false, answerCloses_ = false;
};

}  // namespace

BoundedServer::BoundedServer(ServerLimits limits) : limits_(limits) {
  new_task_queue = [n = limits_.connections] { return new ConnectionThreads(n); };
}

bool BoundedServer::listenAfterBind() {
  // Sockets past the soft limit would be refused at accept; the hard limit is ours to take.
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
  }
  ::listen(svr_sock_, SOMAXCONN);
  return listen_after_bind();
}

bool BoundedServer::process_and_close_socket(socket_t sock) {
  DeadlineStream stream(sock, limits_);
  bool ok = false;
  for (std::size_t left = keep_alive_max_count_; left > 0 && stream.waitForRequest(svr_sock_);
       --left) {
    stream.startRequest();
    bool closed = false;
    ok = process_request(stream, left == 1, closed, nullptr);
    if (stream.expired() && !stream.wrote()) {
      // Cut off inside its first line: the library drops such a request without a word.
      stream.write(
          "HTTP/1.1 408 Request Timeout\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      if (onTimedOut)
        onTimedOut("request not complete within " + std::to_string(limits_.request.count()) + " s");
    }
    if (!ok || closed || stream.expired() || stream.full() || stream.answerCloses()) break;
  }
  closeGently(sock);
  return ok;
}

}  // namespace collect

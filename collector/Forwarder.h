#pragma once
// Sends each response stored while forwarding is on to the online form, in the form's own wire
// format (the eighteen keys in the app's order), with the visit id as Idempotency-Key when the
// response carried one. A failed forward is tried again at growing intervals (5 s up to 10 min),
// also after a restart; a 4xx other than 408 and 429 marks it refused and it is not retried.
// The state of each row is in the database (`export` shows it).

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "collector/ResponseStore.h"

namespace collect {

class Forwarder {
 public:
  using LogLine = std::function<void(const std::string&)>;
  Forwarder(ResponseStore& store, std::string url, LogLine log);
  ~Forwarder();  // stops and joins
  Forwarder(const Forwarder&) = delete;
  Forwarder& operator=(const Forwarder&) = delete;

  // Asks for a round at once (a response was just stored).
  void nudge();

 private:
  void run();
  void forward(long long response);

  ResponseStore& store_;
  const std::string url_;
  LogLine log_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false, nudged_ = true;
  std::thread thread_;
};

// Whether a URL can be forwarded to: http or https with a host.
bool isForwardUrl(const std::string& url);

// The body the app posts for these values.
std::string formBodyOf(const ResponseValues& values);

}  // namespace collect

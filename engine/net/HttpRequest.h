#pragma once
// The shared state of one HTTP exchange. The HttpClient fills it in while frames go on; the
// requester (typically a timed sequence) only reads it:
//   engine::HeldUntil finished{[r] { return r->done(); }};
//   co_await finished;
// (A named HeldUntil: the predicate owns a reference, which a co_await temporary must not; see
// TimedSequence.h.) The client
// holds its own reference until the exchange ends, so a request whose requester has gone still
// runs to completion, unobserved.
//
// Outcome: succeeded() for a 2xx status. Otherwise error() describes the failure: the transport
// error text of the HTTP library (status() is then 0), or the response's status line such as
// "HTTP/1.1 404 Not Found". body() is the response body as received (after content decoding),
// also for error statuses.

#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class HttpMethod { Get, Post };

class HttpRequest {
 public:
  HttpRequest(HttpMethod method, std::string url, std::string body, std::string contentType)
      : method_(method),
        url_(std::move(url)),
        requestBody_(std::move(body)),
        contentType_(std::move(contentType)) {}

  HttpMethod method() const { return method_; }
  const std::string& url() const { return url_; }
  const std::string& requestBody() const { return requestBody_; }
  const std::string& contentType() const { return contentType_; }

  bool done() const { return done_; }
  bool succeeded() const { return done_ && succeeded_; }
  const std::string& error() const { return error_; }
  long status() const { return status_; }
  const std::string& body() const { return body_; }

  // A total time-out for this exchange (the client's default otherwise). It takes effect only
  // before the transfer starts, which is at the client's next poll(); returns false (no effect)
  // after that.
  bool setTimeout(double seconds);
  double timeout() const { return timeout_; }
  bool started() const { return started_; }

  // An extra request header ("Name", "value"), sent as it is; like the time-out it takes effect
  // only before the transfer starts. A name or value with CR, LF or NUL, or a name with ':',
  // could smuggle in another header and is refused (false).
  bool addHeader(const std::string& name, const std::string& value);
  const std::vector<std::string>& headers() const { return headers_; }

 private:
  friend class HttpClient;

  HttpMethod method_;
  std::string url_;
  std::string requestBody_;
  std::string contentType_;
  double timeout_ = 0;                // 0: the client's default
  std::vector<std::string> headers_;  // "Name: value"
  bool started_ = false;

  bool done_ = false;
  bool succeeded_ = false;
  long status_ = 0;
  std::string statusLine_;
  std::string error_;
  std::string body_;
};

}  // namespace engine

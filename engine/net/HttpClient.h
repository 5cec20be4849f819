#pragma once
// HTTP over the curl multi interface, driven from the frame loop: poll() (FrameSlot::Http) moves
// every transfer along without blocking and completes the finished requests. A request starts at
// the first poll() after it was made, so per-request options can still be set in between.
//
// Fixed choices: TLS peer and host verification are always on (there is no way to turn them off);
// only http and https addresses are accepted; every request has a total time-out (its own, or the
// client's default); a reply is kept up to HttpReply::kMaxBodyBytes, and one cut off or grown
// past that is a failure; a
// POST never follows a redirect (a form post must not silently turn into a GET to somewhere else,
// so a 3xx answer is a failure with its status line), a GET follows up to 10.
//
// libcurl is loaded in the background (CurlLibrary) from loadInBackground(), from the first
// request, or from the making of a client given its library. poll() never waits for that load:
// requests start at the first poll() after it has ended, and waitAll() waits for it. If libcurl
// cannot be loaded, every request fails with "HTTP is unavailable: ...".
//
// Requests still in flight when the client is destroyed are completed as failures ("request
// cancelled: the HTTP client shut down"); call waitAll() first to let them finish.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/net/FormBody.h"
#include "engine/net/HttpRequest.h"

namespace engine {

class CurlLibrary;

class HttpClient {
 public:
  static constexpr std::string_view kFormContentType = "application/x-www-form-urlencoded";
  static constexpr double kDefaultTimeoutSeconds = 30;

  explicit HttpClient(CurlLibrary& library);
  // Loads the process's libcurl when loadInBackground() or the first request asks for it: a
  // window that never posts never maps it and the TLS libraries it pulls in (about 6 MB).
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  std::shared_ptr<HttpRequest> post(std::string url, const FormBody& form);
  // `encodedBody` is sent as it is, with the form content type.
  std::shared_ptr<HttpRequest> postForm(std::string url, std::string encodedBody);
  // `body` sent as it is with the given content type (a POST, so no redirect is followed).
  std::shared_ptr<HttpRequest> postText(std::string url, std::string body, std::string contentType);
  std::shared_ptr<HttpRequest> get(std::string url);

  // Starts loading libcurl on a thread of its own, if not yet; never blocks. Faces without a GL
  // context call it after their set-up; the window leaves it to the first request, since the
  // load's mapping of some thirty libraries holds the dynamic loader's lock, which the GL
  // driver's loading needs while the context is made.
  void loadInBackground();
  // Never blocks, not even on libcurl's load: starts new requests, performs what is ready,
  // completes finished requests.
  void poll();
  // Blocks up to `realSeconds` (wall clock) while requests are in flight, after waiting for
  // libcurl's load if it has not ended; true if none is left.
  bool waitAll(double realSeconds);
  // Requests made and not yet completed (waiting to start or transferring).
  std::size_t inFlight() const;
  // Completes every request still in flight as a failure with `error`.
  void cancelAll(const std::string& error);

  // The total time-out of requests that set none; takes effect for requests not yet started.
  // False (no effect) unless positive and finite.
  bool setDefaultTimeout(double seconds);
  double defaultTimeout() const;

 private:
  struct Impl;
  std::shared_ptr<HttpRequest> enqueue(std::shared_ptr<HttpRequest> request);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine

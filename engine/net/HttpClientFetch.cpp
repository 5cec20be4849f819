// The browser build's HttpClient: the page's fetch() in place of libcurl, with the same outcomes.
// A POST is sent with redirects refused (an opaque redirect is a failure, as a 3xx is natively);
// a time-out aborts the fetch. Answers are collected by poll(), so they become visible in the
// frame's platform step as natively.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <map>

#include "engine/net/HttpClient.h"
#include "engine/net/HttpReply.h"

// clang-format off
EM_JS(int, evacvr_fetch_start, (const char* method, const char* url, const char* body, int bodyLength,
                                const char* contentType, const char* headers, double timeoutSeconds), {
  const net = Module.evacvrNet || (Module.evacvrNet = {next: 1, calls: new Map()});
  const id = net.next++;
  const call = {done: false, status: 0, statusText: "", body: new Uint8Array(0), error: ""};
  net.calls.set(id, call);
  const options = {method: UTF8ToString(method), credentials: "same-origin"};
  if (options.method === "POST") {
    // With "manual" the browser hands back an opaque redirect instead of following it, and the
    // first handler below turns that into an error.
    options.redirect = "manual";
    options.headers = {"Content-Type": UTF8ToString(contentType)};
    // Splits at the first colon, so a value may contain more of them: "X-Time: 10:30" gives
    // "X-Time" and "10:30". Lines with no name before a colon are dropped, including the empty
    // piece after the last newline.
    for (const line of UTF8ToString(headers).split("\n")) {
      const colon = line.indexOf(":");
      if (colon > 0) options.headers[line.slice(0, colon)] = line.slice(colon + 1).trim();
    }
    // slice() copies the bytes out of the program's memory, so the fetch does not depend on that
    // memory once this call returns.
    options.body = HEAPU8.slice(body, body + bodyLength);
  }
  let timer = 0;
  if (timeoutSeconds > 0 && typeof AbortController !== "undefined") {
    // The timer is cleared only when the whole chain has settled, so the time-out covers reading
    // the body as well as waiting for the headers.
    const abort = new AbortController();
    options.signal = abort.signal;
    timer = setTimeout(() => abort.abort(), timeoutSeconds * 1000);
  }
  fetch(UTF8ToString(url), options)
    .then((response) => {
      if (response.type === "opaqueredirect") throw new Error("redirect refused for a POST");
      call.status = response.status;
      call.statusText = response.statusText;
      return response.arrayBuffer();
    })
    .then((buffer) => { call.body = new Uint8Array(buffer); })
    .catch((e) => {
      call.status = 0;
      call.error = (e && e.name === "AbortError") ? "the request timed out" : String(e && e.message || e);
    })
    .finally(() => { clearTimeout(timer); call.done = true; });
  return id;
});

// An unknown id reads as not done. The accessors below look the record up without that check, so
// they are for ids not yet forgotten.
EM_JS(int, evacvr_fetch_done, (int id), {
  const call = Module.evacvrNet.calls.get(id);
  return call && call.done ? 1 : 0;
});

// 0 means there was no usable answer: the catch handler resets it even if a status had arrived
// before the body failed.
EM_JS(int, evacvr_fetch_status, (int id), { return Module.evacvrNet.calls.get(id).status; });

EM_JS(int, evacvr_fetch_body_length, (int id), {
  return Module.evacvrNet.calls.get(id).body.length;
});

// The caller must have made room at out for the length reported above.
EM_JS(void, evacvr_fetch_copy_body, (int id, char* out), {
  HEAPU8.set(Module.evacvrNet.calls.get(id).body, out);
});

// The status text, or the transport error when there is no status.
EM_JS(char*, evacvr_fetch_message, (int id), {
  const call = Module.evacvrNet.calls.get(id);
  const text = call.status === 0 ? call.error : call.statusText;
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});

// Removes only the table entry. A fetch still running holds its own reference to the record, so
// its late handlers still have something to write to.
EM_JS(void, evacvr_fetch_forget, (int id), { Module.evacvrNet.calls.delete(id); });
// clang-format on

namespace engine {

namespace {
constexpr char kCancelled[] = "request cancelled: the HTTP client shut down";

// The message was allocated with _malloc on the script side and belongs to the caller, so it is
// copied and freed here. Call it before the id is forgotten.
std::string takeMessage(int id) {
  char* text = evacvr_fetch_message(id);
  std::string s(text);
  std::free(text);
  return s;
}
}  // namespace

struct HttpClient::Impl {
  // Requests wait here until the next poll(), which leaves time to set their options.
  std::deque<std::shared_ptr<HttpRequest>> pending;
  // Keyed by fetch id. Ids come from one counter on the page's Module, so several clients never
  // share one, and they rise, so a single poll() completes its finished requests in the order they
  // were started.
  std::map<int, std::shared_ptr<HttpRequest>> active;
  double defaultTimeout = HttpClient::kDefaultTimeoutSeconds;
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

void HttpClient::loadInBackground() {}  // the browser's fetch needs no library

HttpClient::~HttpClient() {
  cancelAll(kCancelled);
}

std::shared_ptr<HttpRequest> HttpClient::enqueue(std::shared_ptr<HttpRequest> request) {
  impl_->pending.push_back(request);
  return request;
}

// Forgetting the id and clearing the map mean no later poll() can overwrite the cancelled outcome
// with a late answer.
void HttpClient::cancelAll(const std::string& error) {
  for (auto& request : impl_->pending) {
    request->error_ = error;
    request->done_ = true;
  }
  impl_->pending.clear();
  for (auto& [id, request] : impl_->active) {
    evacvr_fetch_forget(id);
    request->error_ = error;
    request->done_ = true;
  }
  impl_->active.clear();
}

bool HttpClient::setDefaultTimeout(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return false;
  impl_->defaultTimeout = seconds;
  return true;
}

double HttpClient::defaultTimeout() const {
  return impl_->defaultTimeout;
}

// Starts everything queued, then collects what has finished. A request started in this call cannot
// finish in it, because the browser runs the fetch handlers only after control returns to it.
void HttpClient::poll() {
  while (!impl_->pending.empty()) {
    auto r = std::move(impl_->pending.front());
    impl_->pending.pop_front();
    r->started_ = true;
    const char* method = r->method_ == HttpMethod::Post ? "POST" : "GET";
    std::string headers;
    // Packs the headers into one string that the script splits again at the newlines: "A: 1" and
    // "B: 2" travel as "A: 1\nB: 2\n".
    for (const std::string& h : r->headers_)
      headers += h + "\n";
    const double timeout = r->timeout_ > 0 ? r->timeout_ : impl_->defaultTimeout;
    const int id = evacvr_fetch_start(method, r->url_.c_str(), r->requestBody_.data(),
                                      static_cast<int>(r->requestBody_.size()),
                                      r->contentType_.c_str(), headers.c_str(), timeout);
    // The pointers passed above are into the request, so it is moved only after the call that
    // reads them.
    impl_->active.emplace(id, std::move(r));
  }
  for (auto it = impl_->active.begin(); it != impl_->active.end();) {
    const int id = it->first;
    if (!evacvr_fetch_done(id)) {
      ++it;
      continue;
    }
    HttpRequest& r = *it->second;
    r.status_ = evacvr_fetch_status(id);
    const auto length = static_cast<std::size_t>(evacvr_fetch_body_length(id));
    // Checked before the resize, so an oversized body is never copied into the program's memory. A
    // reply of exactly the limit is accepted.
    const bool tooLarge = length > HttpReply::kMaxBodyBytes;
    if (!tooLarge) {
      r.body_.resize(length);
      if (!r.body_.empty()) evacvr_fetch_copy_body(id, r.body_.data());
    }
    const std::string message = takeMessage(id);
    // Any 2xx counts. A 404 becomes "HTTP 404 Not Found", or plain "HTTP 404" when the server sent
    // no status text, as over HTTP/2.
    r.succeeded_ = !tooLarge && r.status_ >= 200 && r.status_ < 300;
    if (tooLarge) {
      // Without this an oversized reply that came with 200 would fail while still showing a good
      // status.
      r.status_ = 0;
      r.error_ = "the reply is larger than " + std::to_string(HttpReply::kMaxBodyBytes) + " bytes";
    } else if (r.succeeded_)
      r.error_.clear();
    else if (r.status_ == 0)
      r.error_ = message.empty() ? "the request failed" : message;
    else
      r.error_ = "HTTP " + std::to_string(r.status_) + (message.empty() ? "" : " " + message);
    r.done_ = true;
    // Comes after the last lookup by id. The erase below may destroy the request, so r must not be
    // used past it.
    evacvr_fetch_forget(id);
    it = impl_->active.erase(it);
  }
}

// Polls before looking at the clock, so a zero or negative wait still starts queued requests and
// collects finished ones.
bool HttpClient::waitAll(double realSeconds) {
  // Only a page built to unwind its stack can wait: the answer arrives in a later browser task.
  const double deadline = emscripten_get_now() + std::max(0.0, realSeconds) * 1000.0;
  for (;;) {
    poll();
    if (inFlight() == 0) return true;
    if (emscripten_get_now() >= deadline) return false;
    // Hands control to the browser so the fetch handlers can run; a loop without it would never
    // see an answer.
    emscripten_sleep(2);
  }
}

std::size_t HttpClient::inFlight() const {
  return impl_->pending.size() + impl_->active.size();
}

}  // namespace engine

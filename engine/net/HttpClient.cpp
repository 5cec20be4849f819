#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <unordered_map>

namespace engine {

namespace {

// libcurl must be initialised once per process before the first handle exists, and the call is
// not thread-safe; a guarded local static does it once. It holds only the library's own
// process-wide set-up (TLS back end, resolver), nothing of ours, and is left for process exit.
void initCurlOnce() {
  static const bool initialised = [] {
    return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  }();
  (void)initialised;
}

constexpr char kCancelled[] = "request cancelled: the HTTP client shut down";
constexpr long kMaxGetRedirects = 10;

std::string trimLineEnd(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
    line.pop_back();
  return line;
}

}  // namespace

struct HttpClient::Impl {
  // One easy handle and what libcurl needs to stay alive for it.
  struct Transfer {
    std::shared_ptr<HttpRequest> request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
      if (easy) curl_easy_cleanup(easy);
      if (headers) curl_slist_free_all(headers);
    }
  };

  CURLM* multi = nullptr;
  std::deque<std::shared_ptr<HttpRequest>> pending;
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;

  static size_t onBody(char* data, size_t size, size_t count, void* user) {
    static_cast<HttpRequest*>(user)->body_.append(data, size * count);
    return size * count;
  }

  // Every response (a 100 Continue, each redirect hop) starts with its own status line; the
  // last one seen belongs to the response we report.
  static size_t onHeader(char* data, size_t size, size_t count, void* user) {
    std::string line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
      auto* request = static_cast<HttpRequest*>(user);
      request->statusLine_ = trimLineEnd(std::move(line));
      request->body_.clear();
    }
    return size * count;
  }

  static void fail(HttpRequest& request, std::string error) {
    request.succeeded_ = false;
    request.error_ = std::move(error);
    request.done_ = true;
  }

  std::unique_ptr<Transfer> configure(const std::shared_ptr<HttpRequest>& request);
  void start(std::shared_ptr<HttpRequest> request);
  void startPending();
  void collectFinished();
  static void complete(Transfer& transfer, CURLcode result);
};

auto HttpClient::Impl::configure(const std::shared_ptr<HttpRequest>& r)
    -> std::unique_ptr<Transfer> {
  auto t = std::make_unique<Transfer>();
  t->request = r;
  t->easy = curl_easy_init();
  if (!t->easy) return nullptr;
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, r->url_.c_str());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // body() is the decoded text
  curl_easy_setopt(e, CURLOPT_USERAGENT, "evacvr");
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::onBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, r.get());
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, r.get());
  if (r->timeout_ > 0)
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r->timeout_ * 1000.0 + 0.5));

  if (r->method_ == HttpMethod::Post) {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, r->requestBody_.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(r->requestBody_.size()));
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    const std::string type = "Content-Type: " + r->contentType_;
    t->headers = curl_slist_append(t->headers, type.c_str());
    // Without this libcurl asks larger bodies for a 100 Continue first and stalls up to a
    // second on servers that never send one.
    t->headers = curl_slist_append(t->headers, "Expect:");
    if (!t->headers) return nullptr;
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
  } else {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxGetRedirects);
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  }
  return t;
}

void HttpClient::Impl::start(std::shared_ptr<HttpRequest> request) {
  request->started_ = true;
  auto transfer = configure(request);
  if (!transfer) {
    fail(*request, "could not set up the HTTP transfer");
    return;
  }
  if (CURLMcode rc = curl_multi_add_handle(multi, transfer->easy); rc != CURLM_OK) {
    fail(*request, curl_multi_strerror(rc));
    return;
  }
  CURL* key = transfer->easy;
  active.emplace(key, std::move(transfer));
}

void HttpClient::Impl::startPending() {
  while (!pending.empty()) {
    auto request = std::move(pending.front());
    pending.pop_front();
    start(std::move(request));
  }
}

void HttpClient::Impl::complete(Transfer& t, CURLcode result) {
  HttpRequest& r = *t.request;
  if (result != CURLE_OK) {
    r.status_ = 0;
    fail(r, t.errorBuffer[0] ? std::string(t.errorBuffer) : curl_easy_strerror(result));
    return;
  }
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  r.status_ = status;
  if (status >= 200 && status < 300) {
    r.succeeded_ = true;
    r.error_.clear();
    r.done_ = true;
    return;
  }
  fail(r, r.statusLine_.empty() ? "HTTP status " + std::to_string(status) : r.statusLine_);
}

void HttpClient::Impl::collectFinished() {
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    auto it = active.find(msg->easy_handle);
    if (it == active.end()) continue;
    const CURLcode result = msg->data.result;  // msg is invalid after remove_handle
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    active.erase(it);
    curl_multi_remove_handle(multi, transfer->easy);
    complete(*transfer, result);
  }
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
  initCurlOnce();
  impl_->multi = curl_multi_init();
}

HttpClient::~HttpClient() {
  for (auto& request : impl_->pending)
    Impl::fail(*request, kCancelled);
  for (auto& [easy, transfer] : impl_->active) {
    curl_multi_remove_handle(impl_->multi, easy);
    Impl::fail(*transfer->request, kCancelled);
  }
  impl_->active.clear();
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

std::shared_ptr<HttpRequest> HttpClient::enqueue(std::shared_ptr<HttpRequest> request) {
  impl_->pending.push_back(request);
  return request;
}

std::shared_ptr<HttpRequest> HttpClient::post(std::string url, const FormBody& form) {
  return postForm(std::move(url), form.encode());
}

std::shared_ptr<HttpRequest> HttpClient::postForm(std::string url, std::string encodedBody) {
  return enqueue(std::make_shared<HttpRequest>(
      HttpMethod::Post, std::move(url), std::move(encodedBody), std::string(kFormContentType)));
}

std::shared_ptr<HttpRequest> HttpClient::get(std::string url) {
  return enqueue(
      std::make_shared<HttpRequest>(HttpMethod::Get, std::move(url), std::string(), std::string()));
}

void HttpClient::poll() {
  if (!impl_->multi) {
    for (auto& request : impl_->pending)
      Impl::fail(*request, "the HTTP client could not start");
    impl_->pending.clear();
    return;
  }
  impl_->startPending();
  if (impl_->active.empty()) return;
  int running = 0;
  curl_multi_perform(impl_->multi, &running);
  impl_->collectFinished();
}

bool HttpClient::waitAll(double realSeconds) {
  using Clock = std::chrono::steady_clock;
  const auto deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(std::max(0.0, realSeconds)));
  for (;;) {
    poll();
    if (inFlight() == 0) return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    curl_multi_poll(impl_->multi, nullptr, 0, static_cast<int>(std::min<long long>(left, 100)),
                    nullptr);
  }
}

std::size_t HttpClient::inFlight() const {
  return impl_->pending.size() + impl_->active.size();
}

}  // namespace engine

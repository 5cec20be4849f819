/*
 * Carries requests from a pending queue, through libcurl's multi handle, to a finished state the
 * caller can read, all inside calls the caller makes. enqueue() only queues and makes sure the
 * library is loading; poll() and waitAll() connect once it has loaded, start what is pending and
 * collect what has ended. The multi handle doubles as the sign that libcurl is ready: while it is
 * null no transfer is active, so code that walks the active ones may use it freely. An easy handle
 * has to leave the multi handle before its transfer is destroyed, and the multi handle goes last.
 */
#include "engine/net/HttpClient.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <unordered_map>

#include "engine/net/CurlLibrary.h"
#include "engine/net/HttpReply.h"

namespace engine {

namespace {

constexpr char kCancelled[] = "request cancelled: the HTTP client shut down";
constexpr long kMaxGetRedirects = 10;

}  // namespace

struct HttpClient::Impl {
  // One easy handle and what libcurl needs to stay alive for it.
  struct Transfer {
    // The destructor calls through this table, so the table has to outlive the transfer.
    const CurlApi& curl;
    std::shared_ptr<HttpRequest> request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    // libcurl is given the address of this member and of errorBuffer, so a Transfer must stay
    // where it was made; it is passed around by unique_ptr for that reason.
    HttpReply reply;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    explicit Transfer(const CurlApi& api) : curl(api) {}
    // The easy handle goes first because it still points at the header list. It must already be
    // out of the multi handle.
    ~Transfer() {
      if (easy) curl.easy_cleanup(easy);
      if (headers) curl.slist_free_all(headers);
    }
  };

  explicit Impl(CurlLibrary* library) : library_(library) {}

  // The process's library unless one was given; its load starts on the first call.
  CurlLibrary& library() {
    // library_ stays null until someone asks for the library, and the destructor reads that as "no
    // load to wait for".
    if (!library_) library_ = &CurlLibrary::shared();
    return *library_;
  }

  CurlLibrary* library_;
  const CurlApi* curl = nullptr;  // set once the library has loaded
  CURLM* multi = nullptr;
  double defaultTimeout = HttpClient::kDefaultTimeoutSeconds;
  std::deque<std::shared_ptr<HttpRequest>> pending;
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;

  // Returning less than was given makes libcurl stop the transfer.
  static size_t onBody(char* data, size_t size, size_t count, void* user) {
    // A refused chunk returns 0, which libcurl reports as CURLE_WRITE_ERROR; complete() pairs that
    // code with tooLarge() to tell the size cap from other failures.
    return static_cast<HttpReply*>(user)->body({data, size * count}) ? size * count : 0;
  }

  static size_t onHeader(char* data, size_t size, size_t count, void* user) {
    static_cast<HttpReply*>(user)->headerLine({data, size * count});
    return size * count;
  }

  // Leaves status_ alone: complete() zeroes it first when the transfer itself failed, and keeps it
  // when the server answered with a failing status.
  static void fail(HttpRequest& request, std::string error) {
    request.succeeded_ = false;
    request.error_ = std::move(error);
    request.done_ = true;
  }

  // Whether connect() would not wait: the load (started here if nothing had) has ended.
  bool loaded();
  bool connect();
  void failPending(const std::string& error);
  std::unique_ptr<Transfer> configure(const std::shared_ptr<HttpRequest>& request);
  void start(std::shared_ptr<HttpRequest> request);
  void startPending();
  void collectFinished();
  void complete(Transfer& transfer, CURLcode result);
};

// Needs connect() to have succeeded, since it calls through curl. Null means the handle or the
// header list could not be made; the unique_ptr then releases what was already set up.
auto HttpClient::Impl::configure(const std::shared_ptr<HttpRequest>& r)
    -> std::unique_ptr<Transfer> {
  const CurlApi& c = *curl;
  auto t = std::make_unique<Transfer>(c);
  t->request = r;
  t->easy = c.easy_init();
  if (!t->easy) return nullptr;
  CURL* e = t->easy;
  c.easy_setopt(e, CURLOPT_URL, r->url_.c_str());
  c.easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
  c.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  c.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  c.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  c.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  c.easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // body() is the decoded text
  c.easy_setopt(e, CURLOPT_USERAGENT, "evacvr");
  c.easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::onBody);
  c.easy_setopt(e, CURLOPT_WRITEDATA, &t->reply);
  c.easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
  c.easy_setopt(e, CURLOPT_HEADERDATA, &t->reply);
  // The default is read here, when the request starts, so a change made while it was queued still
  // counts.
  const double timeout = r->timeout_ > 0 ? r->timeout_ : defaultTimeout;
  c.easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000.0 + 0.5));

  if (r->method_ == HttpMethod::Post) {
    c.easy_setopt(e, CURLOPT_POST, 1L);
    // libcurl does not copy POSTFIELDS. The bytes stay valid because the Transfer shares ownership
    // of the request, even if the caller has dropped it.
    c.easy_setopt(e, CURLOPT_POSTFIELDS, r->requestBody_.data());
    // The explicit size lets a body contain zero bytes; without it libcurl would measure the body
    // with strlen.
    c.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r->requestBody_.size()));
    c.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    const std::string type = "Content-Type: " + r->contentType_;
    t->headers = c.slist_append(t->headers, type.c_str());
    // Without this libcurl asks larger bodies for a 100 Continue first and stalls up to a
    // second on servers that never send one.
    t->headers = c.slist_append(t->headers, "Expect:");
    for (const std::string& h : r->headers_)
      if (t->headers) t->headers = c.slist_append(t->headers, h.c_str());
    if (!t->headers) return nullptr;
    c.easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
  } else {
    c.easy_setopt(e, CURLOPT_HTTPGET, 1L);
    c.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    c.easy_setopt(e, CURLOPT_MAXREDIRS, kMaxGetRedirects);
    c.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  }
  return t;
}

// Ends in one of two ways: the request is completed as a failure at once, or its transfer is in
// the active map and collectFinished() completes it later.
void HttpClient::Impl::start(std::shared_ptr<HttpRequest> request) {
  request->started_ = true;
  auto transfer = configure(request);
  if (!transfer) {
    fail(*request, "could not set up the HTTP transfer");
    return;
  }
  if (CURLMcode rc = curl->multi_add_handle(multi, transfer->easy); rc != CURLM_OK) {
    fail(*request, curl->multi_strerror(rc));
    return;
  }
  // Taken before the move, because transfer is empty afterwards.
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

// Runs after the handle has left the multi handle but while the Transfer still lives, since the
// error buffer and easy_getinfo depend on it. Status line and body are handed over before the
// verdict, so a failed request keeps them as well.
void HttpClient::Impl::complete(Transfer& t, CURLcode result) {
  HttpRequest& r = *t.request;
  r.statusLine_ = t.reply.statusLine();
  r.body_ = t.reply.takeBody();
  // The reply's own verdict first: libcurl calls a reply cut off inside its headers a success,
  // and one stopped at the cap a write error.
  std::string problem;
  if (result == CURLE_OK || (result == CURLE_WRITE_ERROR && t.reply.tooLarge()))
    problem = t.reply.problem();
  else
    problem = t.errorBuffer[0] ? std::string(t.errorBuffer) : curl->easy_strerror(result);
  if (!problem.empty()) {
    r.status_ = 0;
    fail(r, std::move(problem));
    return;
  }
  long status = 0;
  curl->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  r.status_ = status;
  // A 204 succeeds. A 404 fails with status_ still 404 and the status line as its error, or "HTTP
  // status 404" if that line is empty. A POST answered with 302 also ends up as a failure here.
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
  while (CURLMsg* msg = curl->multi_info_read(multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    auto it = active.find(msg->easy_handle);
    if (it == active.end()) continue;
    const CURLcode result = msg->data.result;  // msg is invalid after remove_handle
    // Moved out before the erase, so the transfer outlives its map entry until complete() has read
    // it.
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    active.erase(it);
    curl->multi_remove_handle(multi, transfer->easy);
    complete(*transfer, result);
  }
}

bool HttpClient::Impl::loaded() {
  return multi || library().finished();
}

// Blocks in api() while the load runs, so poll() asks loaded() first. On failure it empties the
// pending queue, and with no multi handle nothing can be active, so inFlight() is then 0. Later
// requests come through here again and get a failure of their own.
bool HttpClient::Impl::connect() {
  if (multi) return true;
  curl = library().api();
  if (!curl) {
    failPending("HTTP is unavailable: " + library().error());
    return false;
  }
  multi = curl->multi_init();
  if (!multi) {
    failPending("the HTTP client could not start");
    return false;
  }
  return true;
}

void HttpClient::Impl::failPending(const std::string& error) {
  for (auto& request : pending)
    fail(*request, error);
  pending.clear();
}

// The library stays the caller's and has to outlive the client, whose destructor waits on it.
HttpClient::HttpClient(CurlLibrary& library) : impl_(std::make_unique<Impl>(&library)) {}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>(nullptr)) {}

void HttpClient::loadInBackground() {
  impl_->library();
}

HttpClient::~HttpClient() {
  // A load still running when the process exits would race the exit handlers its libraries
  // registered (the TLS library's clean-up), so it ends before the client does.
  if (impl_->library_) impl_->library_->api();
  cancelAll(kCancelled);
  // cancelAll() has by now detached and freed the easy handles, which libcurl wants done before
  // the multi handle is cleaned up.
  if (impl_->multi) impl_->curl->multi_cleanup(impl_->multi);
}

// The loop only detaches and fails; clear() then destroys the transfers, because erasing inside
// the loop would invalidate the iteration.
void HttpClient::cancelAll(const std::string& error) {
  impl_->failPending(error);
  for (auto& [easy, transfer] : impl_->active) {
    impl_->curl->multi_remove_handle(impl_->multi, easy);
    Impl::fail(*transfer->request, error);
  }
  impl_->active.clear();
}

bool HttpClient::setDefaultTimeout(double seconds) {
  // The finite test also turns away NaN, which would pass the comparison with zero.
  if (!std::isfinite(seconds) || seconds <= 0) return false;
  impl_->defaultTimeout = seconds;
  return true;
}

double HttpClient::defaultTimeout() const {
  return impl_->defaultTimeout;
}

// The queue holds its own reference, so a request is carried through even if the caller ignores
// the returned pointer.
std::shared_ptr<HttpRequest> HttpClient::enqueue(std::shared_ptr<HttpRequest> request) {
  impl_->pending.push_back(request);
  impl_->library();
  return request;
}

void HttpClient::poll() {
  // Keeps an idle client from starting the library load, which loaded() would otherwise do.
  if (impl_->pending.empty() && impl_->active.empty()) return;
  // A frame never waits for the library: requests start at the first poll after it has loaded.
  if (!impl_->loaded() || !impl_->connect()) return;
  impl_->startPending();
  // Still possible after startPending(), when each request failed in set-up.
  if (impl_->active.empty()) return;
  int running = 0;
  impl_->curl->multi_perform(impl_->multi, &running);
  impl_->collectFinished();
}

bool HttpClient::waitAll(double realSeconds) {
  using Clock = std::chrono::steady_clock;
  // Fixed before the load is waited for, so load time uses up the allowance. A negative wait
  // counts as zero, which still gives one poll.
  const auto deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(std::max(0.0, realSeconds)));
  for (;;) {
    // Afterwards either the multi handle exists or the queue is empty; in the second case the
    // inFlight() test below returns before multi_poll could be given a null handle.
    if (inFlight() > 0) impl_->connect();  // waits for the library's load, which is bounded
    poll();
    if (inFlight() == 0) return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    // Wakes early on socket activity and sleeps at most 100 ms: with 250 ms left it waits up to
    // 100, then polls and works out the remainder again.
    impl_->curl->multi_poll(impl_->multi, nullptr, 0,
                            static_cast<int>(std::min<long long>(left, 100)), nullptr);
  }
}

std::size_t HttpClient::inFlight() const {
  return impl_->pending.size() + impl_->active.size();
}

}  // namespace engine

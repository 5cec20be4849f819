/*
 * Sends posts over HTTP and keeps them in storage until one succeeds, with growing waits between
 * failed tries. The map visits_ holds one pending post per visit and kind, and a visit's posts are
 * stored together under its id. send stores a post and marks it due; poll, run from a frame hook,
 * passes finished requests to finish, hands due posts to start and then stores what changed. A
 * sent post leaves visits_, so done_ remembers it for delivery.
 */
#include "Scripts/Outbox.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/net/HttpClient.h"

namespace evacvr {

namespace {

using nlohmann::json;

// Both in seconds. The longest delay is also the wait before a kind without an address is looked
// at again.
constexpr double kFirstDelay = 5, kLongestDelay = 600;

// Due times need a clock that does not jump when the system time is set.
double steadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string utcNow() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// An answer with an error status may carry no error text; the status then serves as the reason.
std::string describeFailure(const engine::HttpRequest& r) {
  return r.error().empty() ? "HTTP status " + std::to_string(r.status()) : r.error();
}

}  // namespace

// Doubles from 5 s: one failed try gives 5, four give 40, seven give 320, and eight would give 640
// but are capped at 600. Limiting the exponent to 16 keeps the power small however many tries add
// up.
double outboxRetryDelay(int attempts) {
  if (attempts < 1) return 0;
  return std::min(kLongestDelay, kFirstDelay * std::pow(2.0, std::min(attempts - 1, 16)));
}

// Status 0, no answer, lies outside 400 to 499 and is retried, as is 503; 404 is not.
bool outboxRetries(long status) {
  return !(status >= 400 && status < 500) || status == 408 || status == 429;
}

Outbox::Outbox(engine::HttpClient& http, const engine::Settings& settings, engine::Log& log,
               std::unique_ptr<OutboxStorage> storage, Clock clock)
    : http_(http),
      settings_(settings),
      log_(log),
      storage_(std::move(storage)),
      clock_(clock ? std::move(clock) : Clock(steadySeconds)) {
  // Called in the body because it needs the storage, clock, log and map already constructed.
  loadKept();
}

Outbox::~Outbox() = default;

void Outbox::loadKept() {
  std::vector<std::string> unreadable;
  for (const OutboxVisit& v : kept(&unreadable)) {
    Visit& visit = visits_[v.visit];
    visit.keptAt = v.keptAt;
    // The current time makes a post due at the first poll, whatever delay its earlier attempts had
    // earned. A stored refused flag still holds it back.
    for (const OutboxPost& post : v.posts)
      visit.posts[post.kind] = Pending{post, clock_(), nullptr};
  }
  for (const std::string& name : unreadable)
    log_.warning("outbox: " + storage_->where() + "/" + name +
                 ".json cannot be read; it is left as it is");
}

// Looked up at every start, so a changed setting applies to the next try. An unknown kind gives an
// empty address, which start treats as nowhere to send.
std::string Outbox::urlOf(const std::string& kind) const {
  for (const OutboxKind& k : kOutboxKinds)
    if (kind == k.kind) return settings_.get(k.setting);
  return {};
}

void Outbox::send(const std::string& visit, const std::string& kind, std::string contentType,
                  std::string body) {
  Visit& v = visits_[visit];
  // Set once per visit, so a second kind sent later keeps the first time.
  if (v.keptAt.empty()) v.keptAt = utcNow();
  Pending& p = v.posts[kind];
  OutboxPost post;
  post.kind = kind;
  post.contentType = std::move(contentType);
  post.body = std::move(body);
  // Replaces an earlier post of the same visit and kind: attempts return to 0, and the outcome of
  // a request still in flight is no longer taken in.
  p = Pending{std::move(post), clock_(), nullptr};
  lastVisit_ = visit;
  // delivery looks in done_ first, so an old Sent entry would hide the new post.
  done_.erase(visit + "/" + kind);
  if (!persist(visit))
    log_.error("outbox: the " + kind + " post of this visit could not be kept; it is sent once");
}

// Makes the storage match visits_ for one visit: writes all its posts, or removes the entry when
// none are left. Failures are logged here and returned as false.
bool Outbox::persist(const std::string& visit) {
  std::string error;
  const auto it = visits_.find(visit);
  if (it == visits_.end() || it->second.posts.empty()) {
    if (!storage_->remove(visit, error)) {
      log_.error("outbox: " + error);
      return false;
    }
    return true;
  }
  OutboxVisit out{visit, it->second.keptAt, {}};
  for (const auto& [kind, p] : it->second.posts)
    out.posts.push_back(p.post);
  if (storage_->write(visit, toText(out), error)) return true;
  log_.error("outbox: " + error);
  return false;
}

void Outbox::start(const std::string& visit, Pending& p) {
  const std::string url = urlOf(p.post.kind);
  if (url.empty()) {
    // Without this wait the setting would be looked up on every poll. It does not count as an
    // attempt, and retryNow can cut it short.
    p.dueAt = clock_() + kLongestDelay;  // nowhere to send it yet; it stays kept
    return;
  }
  p.request = http_.postText(url, p.post.body, p.post.contentType);
  p.request->addHeader("Idempotency-Key", visit);
}

// Records the outcome of a request that is done. It leaves the request and the map entry in place,
// because poll still reads the request and holds the iterator needed to erase the post.
void Outbox::finish(const std::string& visit, Pending& p) {
  const engine::HttpRequest& r = *p.request;
  ++p.post.attempts;
  p.post.lastStatus = r.status();
  if (r.succeeded()) {
    done_[visit + "/" + p.post.kind] = Delivery::Sent;
    log_.info("outbox: the " + p.post.kind + " post of visit " + visit + " was sent");
    return;
  }
  p.post.lastError = describeFailure(r);
  p.post.refused = !outboxRetries(r.status());
  p.dueAt = clock_() + outboxRetryDelay(p.post.attempts);
  log_.warning("outbox: the " + p.post.kind + " post of visit " + visit + " failed (" +
               p.post.lastError + "); " +
               (p.post.refused ? "it was refused and is kept, not retried"
                               : "it is kept and tried again later"));
}

void Outbox::poll() {
  // Read once per pass. A post that fails in this pass becomes due at least 5 s later, so the
  // start check below does not send it again at once.
  const double now = clock_();
  for (auto vit = visits_.begin(); vit != visits_.end();) {
    const std::string& visit = vit->first;
    bool changed = false;
    for (auto pit = vit->second.posts.begin(); pit != vit->second.posts.end();) {
      Pending& p = pit->second;
      if (p.request && p.request->done()) {
        finish(visit, p);
        // Must be read before the reset below releases the request.
        const bool sent = p.request->succeeded();
        p.request.reset();
        changed = true;
        if (sent) {
          pit = vit->second.posts.erase(pit);
          continue;
        }
      }
      if (!p.request && !p.post.refused && p.dueAt <= now) start(visit, p);
      ++pit;
    }
    // Comes before the erase because visit refers to the map key. With its last post gone, persist
    // removes the stored entry.
    if (changed) persist(visit);
    vit = vit->second.posts.empty() ? visits_.erase(vit) : std::next(vit);
  }
}

// Moves due times only; the sending happens at the next poll. A post in flight is not sent twice,
// since poll starts none that still has a request.
void Outbox::retryNow() {
  const double now = clock_();
  for (auto& [visit, v] : visits_)
    for (auto& [kind, p] : v.posts)
      if (!p.post.refused) p.dueAt = now;
}

// Counts requests in flight, not posts waiting for their next try.
bool Outbox::busy() const {
  for (const auto& [visit, v] : visits_)
    for (const auto& [kind, p] : v.posts)
      if (p.request) return true;
  return false;
}

Outbox::Delivery Outbox::delivery(const std::string& visit, const std::string& kind) const {
  if (const auto d = done_.find(visit + "/" + kind); d != done_.end()) return d->second;
  const auto v = visits_.find(visit);
  if (v == visits_.end()) return Delivery::Unknown;
  const auto p = v->second.posts.find(kind);
  if (p == v->second.posts.end()) return Delivery::Unknown;
  if (p->second.post.refused) return Delivery::Refused;
  // Sending also covers a first try that has not started yet; after one failure the answer is
  // Kept, even while a retry is in flight.
  return p->second.post.attempts == 0 ? Delivery::Sending : Delivery::Kept;
}

std::string Outbox::lastError(const std::string& visit, const std::string& kind) const {
  const auto v = visits_.find(visit);
  if (v == visits_.end()) return {};
  const auto p = v->second.posts.find(kind);
  return p == v->second.posts.end() ? std::string() : p->second.post.lastError;
}

// Reads the storage afresh instead of visits_. The id inside an entry must equal its name, because
// persist later writes and removes by that id.
std::vector<OutboxVisit> Outbox::kept(std::vector<std::string>* unreadable) const {
  std::vector<OutboxVisit> out;
  for (const std::string& name : storage_->names()) {
    OutboxVisit v;
    const auto text = storage_->read(name);
    if (text && fromText(*text, v) && v.visit == name)
      out.push_back(std::move(v));
    else if (unreadable)
      unreadable->push_back(name);
  }
  return out;
}

std::string Outbox::toText(const OutboxVisit& visit) {
  json posts = json::array();
  for (const OutboxPost& p : visit.posts)
    posts.push_back({{"kind", p.kind},
                     {"content_type", p.contentType},
                     {"body", p.body},
                     {"attempts", p.attempts},
                     {"last_status", p.lastStatus},
                     {"last_error", p.lastError},
                     {"refused", p.refused}});
  // Bodies are form-encoded ASCII or JSON text made with valid UTF-8: replace never alters one.
  return json{{"visit", visit.visit}, {"kept_at", visit.keptAt}, {"posts", posts}}.dump(
             1, ' ', false, json::error_handler_t::replace) +
         "\n";
}

bool Outbox::fromText(const std::string& text, OutboxVisit& visit) {
  // With exceptions off, malformed text yields a discarded value, which fails the object test
  // below.
  const json j = json::parse(text, nullptr, false);
  if (!j.is_object() || !j.contains("visit") || !j["visit"].is_string() || !j.contains("posts") ||
      !j["posts"].is_array())
    return false;
  // The fields read with at are required and throw when missing; those read with value have
  // defaults, but a wrong type still throws. After a false return, visit may be partly filled and
  // must be dropped.
  try {
    visit.visit = j["visit"].get<std::string>();
    visit.keptAt = j.value("kept_at", "");
    for (const json& p : j["posts"]) {
      OutboxPost post;
      post.kind = p.at("kind").get<std::string>();
      post.contentType = p.at("content_type").get<std::string>();
      post.body = p.at("body").get<std::string>();
      post.attempts = p.value("attempts", 0);
      post.lastStatus = p.value("last_status", 0L);
      post.lastError = p.value("last_error", "");
      post.refused = p.value("refused", false);
      visit.posts.push_back(std::move(post));
    }
  } catch (const json::exception&) {
    return false;
  }
  return true;
}

Outbox& installOutbox(engine::App& app, std::unique_ptr<OutboxStorage> storage) {
  Outbox& outbox =
      app.emplace<Outbox>(app.get<engine::HttpClient>(), app.settings, app.log, std::move(storage));
  // Looks the outbox up on each call instead of capturing the reference, so the hook does nothing
  // if the app no longer has one.
  app.hooks.install(engine::FrameSlot::Http, [&app](engine::Scene&) {
    if (auto* o = app.find<Outbox>()) o->poll();
  });
  return outbox;
}

// Returns true at once when there is no outbox or HTTP client, as nothing can then be in flight.
bool settleOutbox(engine::App& app, double realSeconds) {
  auto* outbox = app.find<Outbox>();
  auto* http = app.find<engine::HttpClient>();
  if (!outbox || !http) return true;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(realSeconds));
  for (;;) {
    // Polling comes before the deadline test, so finished posts are taken in even with a time of
    // 0. It can also start due posts, which are then waited for too.
    outbox->poll();
    if (!outbox->busy()) return true;
    const double left =
        std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    // Waits in steps of at most one second, so that outcomes are taken in between them; with 2.5 s
    // left it passes 1.0.
    http->waitAll(std::min(left, 1.0));
  }
}

}  // namespace evacvr

#pragma once
// Posts that must not be lost: the visit's form body and its research log. Each is kept in the
// storage before it is sent and removed only after a success answer, so a crash, a refused
// connection or a 5xx never loses it. What did not go is retried at the next start and, while
// the app runs, at growing intervals (5 s, 10 s, 20 s ... up to 10 min). A 4xx other than 408
// and 429 means the receiver refused the body itself: it stays kept and reported, not retried.
//
// Every post carries the visit id in an Idempotency-Key header, outside the body, so a receiver
// that got a post whose answer was lost stores it once. A retry sends the same body to the
// address the setting of its kind names at that moment (addresses, which may hold a secret form
// id, are never written to the storage).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/OutboxStorage.h"

namespace engine {
class App;
class HttpClient;
class HttpRequest;
class Log;
class Settings;
}  // namespace engine

namespace evacvr {

struct OutboxPost {
  std::string kind;  // "form" or "log"
  std::string contentType;
  std::string body;
  int attempts = 0;
  long lastStatus = 0;  // 0: no answer
  std::string lastError;
  bool refused = false;  // answered with a 4xx other than 408 and 429
};

struct OutboxVisit {
  std::string visit;
  std::string keptAt;  // UTC
  std::vector<OutboxPost> posts;
};

// The setting that names where posts of a kind go.
struct OutboxKind {
  const char* kind;
  const char* setting;
};
inline constexpr OutboxKind kOutboxKinds[] = {{"form", "form-url"}, {"log", "research-url"}};

class Outbox {
 public:
  using Clock = std::function<double()>;  // monotonic seconds
  enum class Delivery { Unknown, Sending, Sent, Kept, Refused };

  Outbox(engine::HttpClient& http, const engine::Settings& settings, engine::Log& log,
         std::unique_ptr<OutboxStorage> storage, Clock clock = {});
  ~Outbox();
  Outbox(const Outbox&) = delete;
  Outbox& operator=(const Outbox&) = delete;

  // Keeps the post, then sends it at the next poll().
  void send(const std::string& visit, const std::string& kind, std::string contentType,
            std::string body);
  Delivery delivery(const std::string& visit, const std::string& kind) const;
  // Why the last try of a kept post failed; empty when it did not.
  std::string lastError(const std::string& visit, const std::string& kind) const;
  const std::string& lastVisit() const { return lastVisit_; }

  // Takes in finished posts and starts those that are due; call once a frame.
  void poll();
  // Makes every waiting post that was not refused due now.
  void retryNow();
  bool busy() const;
  // Posts kept, as the storage holds them, and names it could not read.
  std::vector<OutboxVisit> kept(std::vector<std::string>* unreadable = nullptr) const;
  std::string where() const { return storage_->where(); }

  static std::string toText(const OutboxVisit& visit);
  static bool fromText(const std::string& text, OutboxVisit& visit);

 private:
  struct Pending {
    OutboxPost post;
    double dueAt = 0;
    std::shared_ptr<engine::HttpRequest> request;
  };
  struct Visit {
    std::string keptAt;
    std::map<std::string, Pending> posts;  // by kind
  };

  void loadKept();
  void start(const std::string& visit, Pending& p);
  void finish(const std::string& visit, Pending& p);
  bool persist(const std::string& visit);
  std::string urlOf(const std::string& kind) const;

  engine::HttpClient& http_;
  const engine::Settings& settings_;
  engine::Log& log_;
  std::unique_ptr<OutboxStorage> storage_;
  Clock clock_;
  std::map<std::string, Visit> visits_;
  std::map<std::string, Delivery> done_;  // "visit/kind" of posts that left the outbox this run
  std::string lastVisit_;
};

// Puts an outbox over `storage` into the app, polled every frame after the HTTP client; what
// earlier runs kept is due at once.
Outbox& installOutbox(engine::App& app, std::unique_ptr<OutboxStorage> storage);
// Lets posts in flight finish (up to `realSeconds`) and takes in their outcome; true when none
// is left in flight.
bool settleOutbox(engine::App& app, double realSeconds);

// Seconds before the retry after `attempts` failed tries.
double outboxRetryDelay(int attempts);
// Whether a failed post should be tried again: no answer, 408, 429, 3xx, 5xx.
bool outboxRetries(long status);

}  // namespace evacvr

/*
 * Posts stored responses to the form URL from one background thread, one at a time. The thread
 * waits up to a second or for a nudge, asks the store which forwards are due, and for each one
 * builds the form body, waits for the answer and writes the new state back, so the queue lives in
 * the database and not in memory. mutex_ guards just the two flags and is not held while a post is
 * under way, so nudge does not wait for the network.
 */
#include "collector/Forwarder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <map>

#include "engine/net/FormBody.h"
#include "engine/net/HttpClient.h"

namespace collect {

namespace {

constexpr double kPostTimeout = 30;
constexpr auto kRound = std::chrono::seconds(1);

// The wait doubles from 5 s: tries 1, 2 and 3 give 5, 10 and 20, try 7 gives 320, and try 8 would
// give 640 but is held at 600. The inner min keeps the power small however many tries pile up.
long long retryDelay(int attempts) {
  return static_cast<long long>(std::min(600.0, 5.0 * std::pow(2.0, std::min(attempts - 1, 16))));
}

bool retried(long status) {
  return !(status >= 400 && status < 500) || status == 408 || status == 429;
}

}  // namespace

bool isForwardUrl(const std::string& url) {
  for (const char* scheme : {"http://", "https://"}) {
    const std::string s(scheme);
    if (url.rfind(s, 0) == 0 && url.size() > s.size() && url[s.size()] != '/') return true;
  }
  return false;
}

std::string formBodyOf(const ResponseValues& values) {
  engine::FormBody form;
  for (std::size_t i = 0; i < kFormFields.size(); ++i)
    form.add(std::string(kFormFields[i].key), values[i]);
  return form.encode();
}

// thread_ is the last member declared, so the mutex, the flags and the condition variable exist
// before run starts using them.
Forwarder::Forwarder(ResponseStore& store, std::string url, LogLine log)
    : store_(store), url_(std::move(url)), log_(std::move(log)), thread_([this] { run(); }) {}

Forwarder::~Forwarder() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void Forwarder::nudge() {
  {
    std::lock_guard lock(mutex_);
    nudged_ = true;
  }
  wake_.notify_all();
}

void Forwarder::run() {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      // nudged_ starts out true, so the first round runs at once and picks up forwards left
      // pending by an earlier run.
      wake_.wait_for(lock, kRound, [this] { return stopping_ || nudged_; });
      if (stopping_) return;
      nudged_ = false;
    }
    std::vector<long long> due;
    std::string error;
    if (!store_.dueForwards(static_cast<long long>(std::time(nullptr)), due, error)) {
      log_("forward: cannot read the pending forwards: " + error);
      continue;
    }
    for (long long response : due) {
      {
        // Checked between posts so that stopping waits for the post under way at most, not for the
        // whole list.
        std::lock_guard lock(mutex_);
        if (stopping_) return;
      }
      forward(response);
    }
  }
}

void Forwarder::forward(long long response) {
  std::string error;
  const auto row = store_.read(response, error);
  std::map<long long, std::string> keys;
  std::map<long long, ForwardState> states;
  if (!row || !store_.readKeys(keys, error) || !store_.readForwards(states, error)) {
    log_("forward: response " + std::to_string(response) + " cannot be read: " + error);
    return;
  }
  engine::HttpClient http;
  auto request = http.postForm(url_, formBodyOf(row->values));
  request->setTimeout(kPostTimeout);
  if (const auto key = keys.find(response); key != keys.end())
    request->addHeader("Idempotency-Key", key->second);
  http.waitAll(kPostTimeout + 5);

  ForwardState state = states[response];
  ++state.attempts;
  if (request->succeeded()) {
    state.state = "sent";
    state.lastError.clear();
  } else {
    state.lastError = request->error().empty() ? "no answer" : request->error();
    state.state = retried(request->status()) ? "pending" : "refused";
    state.nextAt = static_cast<long long>(std::time(nullptr)) + retryDelay(state.attempts);
  }
  // If the state cannot be stored, the row stays pending with its old next_at and the response is
  // posted again, with the same key if it has one.
  if (!store_.setForward(response, state, error))
    log_("forward: the state of response " + std::to_string(response) +
         " cannot be stored: " + error);
  log_("forward: response " + std::to_string(response) + " " +
       (state.state == "sent" ? "sent"
                              : state.state + " after try " + std::to_string(state.attempts) +
                                    " (" + state.lastError + ")"));
}

}  // namespace collect

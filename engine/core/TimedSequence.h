#pragma once
// Timed sequences: C++20 coroutines that a component starts and the frame resumes.
//
// A sequence starts eagerly: Component::startSequence runs it at once up to its first wait, inside
// the caller. After that the scheduler tests its wait once per frame (step 7 of
// SceneManager::frame) and resumes it when the wait is over. A wait reached in frame F is first
// re-tested in frame F + 1, so NextFrame means exactly one frame. While / Until test their
// condition at once when reached.
//
// Coroutine bodies take parameters by value (never references or string_views): the coroutine frame
// outlives the call. A sequence belongs to its starting component and is destroyed with the scene
// or with that component; nothing else cancels it. An exception escaping a sequence is logged as an
// error and ends that sequence only.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Time.h"

namespace engine {

class Component;
class Log;

// The resumption condition of a suspended sequence; lives in the coroutine frame while suspended.
struct WaitCondition {
  virtual ~WaitCondition() = default;
  virtual bool ready(const Time& t) = 0;
};

class TimedSequence {
 public:
  struct promise_type {
    WaitCondition* wait = nullptr;
    const Time* clock = nullptr;
    std::uint64_t suspendedFrame = 0;
    std::exception_ptr error;

    TimedSequence get_return_object() {
      return TimedSequence(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  TimedSequence() = default;
  explicit TimedSequence(Handle h) : handle_(h) {}
  TimedSequence(TimedSequence&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  TimedSequence& operator=(TimedSequence&& o) noexcept;
  TimedSequence(const TimedSequence&) = delete;
  TimedSequence& operator=(const TimedSequence&) = delete;
  ~TimedSequence();

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }

 private:
  Handle handle_;
};

namespace detail {
// Shared suspend logic: remember the condition and the frame it was reached in.
template <class Self>
struct AwaitBase : WaitCondition {
  bool suspendHere(TimedSequence::Handle h) {
    auto& p = h.promise();
    p.wait = static_cast<Self*>(this);
    p.suspendedFrame = p.clock ? p.clock->frame : 0;
    static_cast<Self*>(this)->arm(p.clock ? p.clock->time : 0.0);
    return true;
  }
  void arm(double) {}
  void await_resume() const noexcept {}
};
}  // namespace detail

// Frame times are floats, so n frames of a round duration can sum a little short of it (at dt
// 0.02, 100 frames make 1.99999995 s). Comparisons of game time allow for that rounding; 0.1 ms
// is far above it for any wait of a visit and far below any frame time.
inline constexpr double kTimeTolerance = 1e-4;

// Time counted frame by frame inside a sequence (a fade, a glide, a ramp), compared like the game
// clock, so a fade and a wait of the same length end in the same frame whatever the frame time.
struct Elapsed {
  double seconds = 0;
  void add(float dt) { seconds += dt; }
  bool reached(double duration) const { return seconds + kTimeTolerance >= duration; }
  // How far through `duration`, 0..1; 1 once reached (and for a duration of 0 or less).
  float fraction(double duration) const {
    if (reached(duration)) return 1.0f;
    return seconds <= 0 ? 0.0f : static_cast<float>(seconds / duration);
  }
};

// Resumes in the first frame whose game time is at or past the start plus s seconds.
struct Seconds : detail::AwaitBase<Seconds> {
  explicit Seconds(double s) : seconds(s) {}
  double seconds;
  double deadline = 0;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(TimedSequence::Handle h) { return suspendHere(h); }
  void arm(double now) { deadline = now + seconds; }
  bool ready(const Time& t) override { return t.time + kTimeTolerance >= deadline; }
};

// Resumes in the next frame.
struct NextFrame : detail::AwaitBase<NextFrame> {
  bool await_ready() const noexcept { return false; }
  bool await_suspend(TimedSequence::Handle h) { return suspendHere(h); }
  bool ready(const Time&) override { return true; }
};

// Waits as long as pred() holds.
//
// g++ 12 destroys a temporary in a co_await expression twice. The predicate is therefore stored
// inline and must be trivially destructible (capture `this`, references, pointers, numbers), which
// makes `co_await While{[this] { ... }}` safe. A predicate that owns something (a shared_ptr) goes
// into HeldWhile / HeldUntil, which must be named variables: `HeldUntil done{[r] { ... }};
// co_await done;`.
template <class F>
struct While : detail::AwaitBase<While<F>> {
  static_assert(std::is_trivially_destructible_v<F>,
                "a co_await temporary must not own anything: name a HeldWhile instead");
  explicit While(F p) : pred(std::move(p)) {}
  F pred;
  bool await_ready() { return !pred(); }
  bool await_suspend(TimedSequence::Handle h) { return this->suspendHere(h); }
  bool ready(const Time&) override { return !pred(); }
};
template <class F>
While(F) -> While<F>;

// Waits until pred() holds (same rule as While).
template <class F>
struct Until : detail::AwaitBase<Until<F>> {
  static_assert(std::is_trivially_destructible_v<F>,
                "a co_await temporary must not own anything: name a HeldUntil instead");
  explicit Until(F p) : pred(std::move(p)) {}
  F pred;
  bool await_ready() { return pred(); }
  bool await_suspend(TimedSequence::Handle h) { return this->suspendHere(h); }
  bool ready(const Time&) override { return pred(); }
};
template <class F>
Until(F) -> Until<F>;

// While / Until with an owning predicate; always a named variable, never a co_await temporary.
struct HeldWhile : detail::AwaitBase<HeldWhile> {
  explicit HeldWhile(std::function<bool()> p) : pred(std::move(p)) {}
  std::function<bool()> pred;
  bool await_ready() { return !pred(); }
  bool await_suspend(TimedSequence::Handle h) { return suspendHere(h); }
  bool ready(const Time&) override { return !pred(); }
};
struct HeldUntil : detail::AwaitBase<HeldUntil> {
  explicit HeldUntil(std::function<bool()> p) : pred(std::move(p)) {}
  std::function<bool()> pred;
  bool await_ready() { return pred(); }
  bool await_suspend(TimedSequence::Handle h) { return suspendHere(h); }
  bool ready(const Time&) override { return pred(); }
};

// The running sequences of one scene, in start order.
class SequenceScheduler {
 public:
  SequenceScheduler(const Time& clock, Log& log) : clock_(clock), log_(log) {}
  ~SequenceScheduler() { clear(); }

  void start(Component& owner, TimedSequence sequence);
  // Step 7 of the frame: resume every sequence whose wait is over, in start order.
  void resumeReady();
  // Destroys the sequences owned by `owner` (the component is going away).
  void cancelOwner(const Component* owner);
  void clear();
  std::size_t running() const;

 private:
  struct Entry {
    Component* owner;
    TimedSequence sequence;
  };
  // Runs one step; returns false when the sequence has ended (normally or by an exception).
  bool step(Component* owner, TimedSequence::Handle h);
  const Time& clock_;
  Log& log_;
  std::vector<Entry> entries_;
  int resumeDepth_ = 0;
};

}  // namespace engine

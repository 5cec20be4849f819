/*
 * Owns suspended coroutines and resumes them on the scene's clock. A sequence takes its first step
 * inside start and is stored only if it is still unfinished; resumeReady then carries it on until
 * it ends. Resumed code can call back into the scheduler, so entries are emptied in place and
 * erased only when no step is running.
 */
#include "engine/core/TimedSequence.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {

TimedSequence& TimedSequence::operator=(TimedSequence&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

TimedSequence::~TimedSequence() {
  if (handle_) handle_.destroy();
}

bool SequenceScheduler::step(Component* owner, TimedSequence::Handle h) {
  // Copies only: the resumed body may start sequences and so move the entries.
  h.promise().wait = nullptr;
  h.resume();
  if (!h.done()) return true;
  if (auto err = h.promise().error) {
    std::string what = "unknown exception";
    try {
      std::rethrow_exception(err);
    } catch (const std::exception& ex) {
      what = ex.what();
    } catch (...) {
    }
    std::string where = owner ? owner->typeName() + " on " + owner->node().path() : "?";
    log_.error("Timed sequence of " + where + " ended by an exception: " + what);
  }
  return false;
}

void SequenceScheduler::start(Component& owner, TimedSequence sequence) {
  if (!sequence.valid()) return;
  // Must precede the first step, since a wait reads its frame and start time from this clock.
  sequence.handle().promise().clock = &clock_;
  auto h = sequence.handle();
  ++resumeDepth_;
  bool alive = step(&owner, h);
  --resumeDepth_;
  if (alive) entries_.push_back(Entry{&owner, std::move(sequence)});
}

void SequenceScheduler::resumeReady() {
  ++resumeDepth_;
  // Index loop: a resumed sequence may start others, which are appended (and wait for a later
  // frame).
  const std::size_t count = entries_.size();
  // The second bound covers a list that shrinks during the loop.
  for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
    if (!entries_[i].sequence.valid() || entries_[i].sequence.done()) continue;
    auto h = entries_[i].sequence.handle();
    auto& p = h.promise();
    // A wait reached in frame 7 is skipped while the clock shows 7 and first tested in frame 8.
    if (p.suspendedFrame >= clock_.frame) continue;
    if (p.wait && !p.wait->ready(clock_)) continue;
    if (!step(entries_[i].owner, h)) entries_[i].sequence = TimedSequence();
  }
  --resumeDepth_;
  std::erase_if(entries_, [](const Entry& e) { return !e.sequence.valid() || e.sequence.done(); });
}

void SequenceScheduler::cancelOwner(const Component* owner) {
  // Emptying an entry destroys its coroutine but keeps its slot, so indexes in a running
  // resumeReady stay correct; that call erases the empty slots at its end.
  for (auto& e : entries_)
    if (e.owner == owner) e.sequence = TimedSequence();
  if (resumeDepth_ == 0)
    std::erase_if(entries_, [](const Entry& e) { return !e.sequence.valid(); });
}

void SequenceScheduler::clear() {
  entries_.clear();
}

std::size_t SequenceScheduler::running() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(),
                    [](const Entry& e) { return e.sequence.valid() && !e.sequence.done(); }));
}

}  // namespace engine

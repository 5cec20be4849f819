#pragma once
// A subscription that ends when its Connection is destroyed or disconnected. Either side may go
// first: a connection outliving its signal is harmless, and a handler may disconnect itself (or
// another) while a notification is being delivered.

#include <functional>
#include <memory>
#include <vector>

namespace engine {

namespace detail {
struct SlotState {
  bool connected = true;
};
}  // namespace detail

class Connection {
 public:
  Connection() = default;
  explicit Connection(std::weak_ptr<detail::SlotState> slot) : slot_(std::move(slot)) {}
  Connection(Connection&&) noexcept = default;
  Connection& operator=(Connection&& o) noexcept {
    if (this != &o) {
      disconnect();
      slot_ = std::move(o.slot_);
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { disconnect(); }

  void disconnect() {
    if (auto s = slot_.lock()) s->connected = false;
    slot_.reset();
  }
  bool connected() const {
    auto s = slot_.lock();
    return s && s->connected;
  }

 private:
  std::weak_ptr<detail::SlotState> slot_;
};

// Handlers called in subscription order. Handlers subscribed during a delivery get the next one.
template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;

  [[nodiscard]] Connection subscribe(Handler fn) {
    purge();
    auto slot = std::make_shared<Slot>();
    slot->fn = std::move(fn);
    slots_.push_back(slot);
    return Connection(slot);
  }
  void emit(Args... args) {
    purge();
    auto snapshot = slots_;
    for (auto& s : snapshot)
      if (s->connected) s->fn(args...);
  }

 private:
  struct Slot : detail::SlotState {
    Handler fn;
  };
  void purge() {
    std::erase_if(slots_, [](const std::shared_ptr<Slot>& s) { return !s->connected; });
  }
  std::vector<std::shared_ptr<Slot>> slots_;
};

}  // namespace engine

#pragma once
// Scoped subscriptions. connect() returns a Connection that disconnects when destroyed,
// so a subscriber never outlives its slot; either side may go first. Slots run in connection
// order; a slot disconnected during an emission is not called after that.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
struct SlotListBase {
  virtual ~SlotListBase() = default;
  virtual void remove(std::uint64_t id) = 0;
};
}  // namespace detail

class Connection {
 public:
  Connection() = default;
  Connection(std::weak_ptr<detail::SlotListBase> list, std::uint64_t id)
      : list_(std::move(list)), id_(id) {}
  Connection(Connection&& o) noexcept : list_(std::move(o.list_)), id_(o.id_) { o.list_.reset(); }
  Connection& operator=(Connection&& o) noexcept {
    if (this != &o) {
      disconnect();
      list_ = std::move(o.list_);
      id_ = o.id_;
      o.list_.reset();
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { disconnect(); }

  void disconnect() {
    if (auto l = list_.lock()) l->remove(id_);
    list_.reset();
  }
  bool connected() const { return !list_.expired(); }

 private:
  std::weak_ptr<detail::SlotListBase> list_;
  std::uint64_t id_ = 0;
};

template <class... Args>
class Signal {
 public:
  Signal() : list_(std::make_shared<List>()) {}
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  [[nodiscard]] Connection connect(std::function<void(Args...)> fn) {
    auto slot = std::make_shared<Slot>();
    slot->id = ++list_->nextId;
    slot->fn = std::move(fn);
    list_->slots.push_back(slot);
    return Connection(list_, slot->id);
  }

  void emit(Args... args) const {
    // A copy, so slots may connect or disconnect while we run.
    auto slots = list_->slots;
    for (const auto& s : slots)
      if (s->alive) s->fn(args...);
  }

  std::size_t slotCount() const { return list_->slots.size(); }

 private:
  struct Slot {
    std::uint64_t id = 0;
    std::function<void(Args...)> fn;
    bool alive = true;
  };
  struct List : detail::SlotListBase {
    std::vector<std::shared_ptr<Slot>> slots;
    std::uint64_t nextId = 0;
    void remove(std::uint64_t id) override {
      for (auto it = slots.begin(); it != slots.end(); ++it) {
        if ((*it)->id == id) {
          (*it)->alive = false;
          slots.erase(it);
          return;
        }
      }
    }
  };
  std::shared_ptr<List> list_;
};

}  // namespace engine

#pragma once
// A public field that tells its owner when it is given a different value, so whatever was derived
// from it can be kept until then. Reads cost nothing: it converts to `const T&` and compares and
// computes like a T (`.get()` where a template needs the T itself). Writes go through assignment;
// `writable()` hands out the value itself to code that fills fields by address (the registry) and
// counts as a change.

#include <concepts>
#include <ostream>
#include <type_traits>
#include <utility>

namespace engine {

class WatchedOwner {
 public:
  // A Watched field of this object changed (or was handed out for writing).
  virtual void watchedFieldChanged() = 0;

 protected:
  ~WatchedOwner() = default;
};

template <class T>
class Watched {
 public:
  explicit Watched(WatchedOwner& owner, T initial = T{})
      : value_(std::move(initial)), owner_(&owner) {}
  // Belongs to one owner: assigning from another field copies the value only.
  Watched(const Watched&) = delete;
  Watched& operator=(const Watched& other) { return *this = other.value_; }

  Watched& operator=(T v) {
    if (v == value_) return *this;
    value_ = std::move(v);
    owner_->watchedFieldChanged();
    return *this;
  }

  const T& get() const noexcept { return value_; }
  operator const T&() const noexcept { return value_; }
  const T* operator->() const noexcept { return &value_; }
  T& writable() {
    owner_->watchedFieldChanged();
    return value_;
  }

  friend bool operator==(const Watched& a, const Watched& b) { return a.value_ == b.value_; }
  template <class U>
  requires(!std::same_as<U, Watched>) friend bool operator==(const Watched& a, const U& b) {
    return a.value_ == b;
  }
  friend std::ostream& operator<<(std::ostream& os, const Watched& w) requires
      requires(std::ostream& o, const T& v) {
    o << v;
  }
  { return os << w.value_; }

  // Arithmetic with plain values, for the class types (glm vectors) whose operators are
  // templates and so never look through the conversion.
  template <class U>
  requires(!std::same_as<U, Watched>) friend auto operator+(const Watched& a, const U& b)
      -> decltype(std::declval<const T&>() + b) {
    return a.value_ + b;
  }
  template <class U>
  requires(!std::same_as<U, Watched>) friend auto operator+(const U& a, const Watched& b)
      -> decltype(a + std::declval<const T&>()) {
    return a + b.value_;
  }
  template <class U>
  requires(!std::same_as<U, Watched>) friend auto operator-(const Watched& a, const U& b)
      -> decltype(std::declval<const T&>() - b) {
    return a.value_ - b;
  }
  template <class U>
  requires(!std::same_as<U, Watched>) friend auto operator-(const U& a, const Watched& b)
      -> decltype(a - std::declval<const T&>()) {
    return a - b.value_;
  }
  template <class U>
  requires(!std::same_as<U, Watched>) friend auto operator*(const Watched& a, const U& b)
      -> decltype(std::declval<const T&>() * b) {
    return a.value_ * b;
  }
  template <class U>
  requires(!std::same_as<U, Watched>) friend auto operator*(const U& a, const Watched& b)
      -> decltype(a * std::declval<const T&>()) {
    return a * b.value_;
  }
  template <class U>
  requires(!std::same_as<U, Watched>) friend auto operator/(const Watched& a, const U& b)
      -> decltype(std::declval<const T&>() / b) {
    return a.value_ / b;
  }
  template <class U>
  requires(!std::same_as<U, Watched>) friend auto operator/(const U& a, const Watched& b)
      -> decltype(a / std::declval<const T&>()) {
    return a / b.value_;
  }

 private:
  T value_;
  WatchedOwner* owner_;
};

}  // namespace engine

#pragma once
// A named action bound to a controller control (a trigger, a grip). The windowed face reports the
// control through perform / cancel; notifications reach subscribers only while the action is
// enabled. Actions start disabled: whoever listens enables them.

#include <string>

#include "engine/core/Signal.h"

namespace engine {

class InputAction {
 public:
  using Handler = std::function<void(float)>;

  explicit InputAction(std::string name) : name_(std::move(name)) {}
  InputAction(const InputAction&) = delete;
  InputAction& operator=(const InputAction&) = delete;

  const std::string& name() const { return name_; }
  bool enabled() const { return enabled_; }
  void enable() { enabled_ = true; }
  // A disabled action no longer reads its control: its value falls back to 0.
  void disable();

  [[nodiscard]] Connection subscribePerformed(Handler fn) {
    return performed_.connect(std::move(fn));
  }
  [[nodiscard]] Connection subscribeCancelled(Handler fn) {
    return cancelled_.connect(std::move(fn));
  }

  // The control moved (performed) or was released (cancelled). Ignored while disabled.
  void perform(float value);
  void cancel(float value);
  // The value last delivered (0 before any, and after disable()).
  float value() const { return value_; }

 private:
  std::string name_;
  bool enabled_ = false;
  float value_ = 0;
  Signal<float> performed_;
  Signal<float> cancelled_;
};

}  // namespace engine

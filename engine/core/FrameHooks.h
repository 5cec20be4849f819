#pragma once
// Work that layers above the core put into the frame. Each kind of work has its own slot, and the
// slots run in the order they are declared here, so the order of the install calls decides
// nothing. SceneManager::frame lists where each slot runs among the core's own steps.

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/Signal.h"

namespace engine {

class Scene;

enum class FrameSlot {
  Contacts,     // after each physics step's fixedUpdate: trigger pairs, enter/stay/exit
  HeadPose,     // the tracked head turns the main camera before anything aims along it
  Http,         // completed requests become visible to sequences waiting on them this frame
  UiPointer,    // UI pointer hover and clicks
  VrInput,      // VR runtime buttons, then the gaze pointers' ray casts and notifications
  Drivers,      // input fed from outside the engine (test drivers), after all platform input
  AudioClocks,  // playback clocks advance by deltaTime
  Output,       // drawing and sound output (windowed face only)
};
inline constexpr std::size_t kFrameSlotCount = static_cast<std::size_t>(FrameSlot::Output) + 1;

class FrameHooks {
 public:
  using Hook = std::function<void(Scene&)>;

  // Work that lasts as long as the context (a layer's install).
  void install(FrameSlot slot, Hook fn) {
    owned_.push_back(slots_[index(slot)].connect(std::move(fn)));
  }
  // Work of an object that may go before the context: it stops when the Connection goes.
  [[nodiscard]] Connection connect(FrameSlot slot, Hook fn) {
    return slots_[index(slot)].connect(std::move(fn));
  }
  void run(FrameSlot slot, Scene& scene) const { slots_[index(slot)].emit(scene); }
  std::size_t count(FrameSlot slot) const { return slots_[index(slot)].slotCount(); }

 private:
  static std::size_t index(FrameSlot slot) { return static_cast<std::size_t>(slot); }
  std::array<Signal<Scene&>, kFrameSlotCount> slots_;
  std::vector<Connection> owned_;
};

}  // namespace engine

#pragma once
// The measured workload of one evacuation-scene frame, shared by the native frame bench and the
// page's: every component live (the plan shown, the arrow, both fires and the glaucoma overlay
// on, the clocks running) and the participant gliding back and forth between two corridor spots,
// in and out of the plan's trigger volumes, while the head looks where it goes. No drawing.

#include <string>

#include "engine/core/App.h"

namespace engine {
class Node;
}

namespace evacvr {

class GazeTeleport;

class EvacuationGlide {
 public:
  static constexpr float kDt = 1.0f / 60.0f;

  // Loads scene 2 into `app` (set up by the caller) with everything on; false with `error`.
  bool start(engine::App& app, std::string& error);
  // One frame of logic.
  void frame();

 private:
  engine::App* app_ = nullptr;
  engine::Node* head_ = nullptr;
  engine::Node* rig_ = nullptr;
  GazeTeleport* spots_[2] = {nullptr, nullptr};
  int target_ = 0;
};

}  // namespace evacvr

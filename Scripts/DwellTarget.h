#pragma once
// What every gaze-target kind shares: the gaze state and its dwell count, the busy flag of kinds
// whose activation moves the participant, the material switch, the random relocation and the
// glide of the camera rig. A kind derives from DwellTarget, calls the pieces it has from its own
// handlers and per-frame step, starts its own activation sequence, and registers the fields it
// has with the describe helpers below (the base registers nothing itself).

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/TimedSequence.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/vr/GazeTarget.h"

namespace engine {
class Node;
}

namespace evacvr {

class DwellTarget : public engine::Component, public engine::GazeTarget {
 public:
  float gazeTime = 2;
  engine::Material* InactiveMaterial = nullptr;
  engine::Material* GazedAtMaterial = nullptr;

  // Runtime state, never set by the scene. Public because the gaze ray resets a target it leaves
  // by writing gazing and timer directly.
  double timer = 0;
  bool gazing = false;
  bool isMoving = false;
  engine::MeshRenderer* _myRenderer = nullptr;

  // While gazed at and not busy: the dwell so far (a zero dwell time is complete at once).
  std::optional<float> dwellProgress() const override;

  // Moves the main camera onto this target, hangs the parent somewhere random around its own
  // parent and shows a randomly chosen other sibling in place of this target. Draws, in this order
  // and from the context's one generator: the sibling offset, the angle, the distance, the height.
  void TeleportRandomly();

  static constexpr float _minObjectDistance = 2.5f;
  static constexpr float _maxObjectDistance = 3.5f;
  static constexpr float _minObjectHeight = 0.5f;
  static constexpr float _maxObjectHeight = 3.5f;
  static constexpr float kCameraHeight = 1.6f;

  template <class T>
  static void describeDwell(engine::TypeBuilder<T>& b) {
    b.field("gazeTime", static_cast<float T::*>(&DwellTarget::gazeTime));
  }
  template <class T>
  static void describeMaterials(engine::TypeBuilder<T>& b) {
    b.field("InactiveMaterial",
            static_cast<engine::Material * T::*>(&DwellTarget::InactiveMaterial), "Material")
        .field("GazedAtMaterial",
               static_cast<engine::Material * T::*>(&DwellTarget::GazedAtMaterial), "Material");
  }
  template <class T>
  static void describeTeleportRandomly(engine::TypeBuilder<T>& b) {
    b.operation("TeleportRandomly", static_cast<void (T::*)()>(&DwellTarget::TeleportRandomly));
  }

 protected:
  // The standard handlers: both restart the dwell count.
  void enterGaze();
  void exitGaze();
  // One frame of dwell. True when the activation is due, which the caller then starts; the count
  // restarts from 0 either way once due. Stands still while not gazed at or while isMoving.
  bool dwellTick();

  // Looks up the renderer on this target's own node.
  void findRenderer();
  // Acts only when both materials are set (and there is a renderer).
  void SetMaterial(bool gazedAt);

  enum class Height { Target, KeepRig };
  // Glides `rig` linearly onto this target's position as it is now (Height::KeepRig: at the rig's
  // own height), in moveDuration seconds of game time; isMoving holds for the glide. The first
  // step (t = 0) runs at once; <= 0 lands at once. The rig's rotation is left alone.
  engine::TimedSequence glide(engine::Node* rig, float moveDuration, Height height);

  // "<Kind> on <node path>", for error messages.
  std::string describeSelf(const char* kind) const;
};

}  // namespace evacvr

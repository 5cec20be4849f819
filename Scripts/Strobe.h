#pragma once
// An alarm strobe: while the siren sounds, its flash (a bright lamp with its light) shows for
// `onTime` at the start of every `period`, on game time, so every strobe of a floor flashes in
// step; silent siren, dark strobe. Only the flash node is switched, so a dark strobe costs no
// light.

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {
class AudioSource;
class Node;
}  // namespace engine

namespace evacvr {

class Strobe : public engine::Component {
 public:
  engine::AudioSource* siren = nullptr;
  engine::Node* flash = nullptr;
  float period = 1.0f;
  float onTime = 0.12f;

  // Whether the flash shows at game time t with the siren sounding or not.
  bool lit(double t, bool sounding) const;

  void update() override;

  static void describe(engine::TypeBuilder<Strobe>& b);
};

}  // namespace evacvr

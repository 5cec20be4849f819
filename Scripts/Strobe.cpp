/*
 * Decides from game time and the siren's state whether the flash is on, and switches the node only
 * on a change.
 */
#include "Scripts/Strobe.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/Node.h"

namespace evacvr {

void Strobe::describe(engine::TypeBuilder<Strobe>& b) {
  b.field("siren", &Strobe::siren, "AudioSource")
      .field("flash", &Strobe::flash)
      .field("period", &Strobe::period)
      .field("onTime", &Strobe::onTime);
}

bool Strobe::lit(double t, bool sounding) const {
  if (!sounding || period <= 0) return false;
  // With the defaults, t = 3.05 leaves 0.05, below 0.12, so lit; t = 3.5 leaves 0.5, so dark.
  return std::fmod(t, static_cast<double>(period)) < static_cast<double>(onTime);
}

void Strobe::update() {
  if (!flash) return;
  const bool on = lit(app().time.time, siren && siren->isActiveAndEnabled() && siren->isPlaying());
  if (flash->activeSelf() != on) flash->setActive(on);
}

}  // namespace evacvr

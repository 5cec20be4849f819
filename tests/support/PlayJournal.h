#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace evacvr::test {

// Notes every start of playback on its node's audio source, late in the frame it started in:
// (game time, clip id). A looping clip that wraps exactly onto its start would count again; the
// tests keep looping runs short.
class PlayJournal : public engine::Component {
 public:
  struct Play {
    double time;
    std::string clip;
  };
  std::vector<Play>* plays = nullptr;

  void lateUpdate() override {
    auto* s = node().getComponent<engine::AudioSource>();
    // A source played this frame has not moved yet.
    if (s && s->isPlaying() && s->time() == 0.0)
      plays->push_back({app().time.time, s->clip ? s->clip->id : "none"});
  }
};

}  // namespace evacvr::test

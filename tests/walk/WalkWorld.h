#pragma once
// Shared pieces of the tutorial and reflection-walk tests: synthetic clips whose ids name their
// array and entry ("DE_TUT/3"), and a journal of every clip start on a node's voice source.

#include <deque>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace evacvr::test {

struct ClipStore {
  std::deque<engine::AudioClip> clips;  // outlive the scenes

  engine::AudioClip* make(const std::string& id, double seconds) {
    clips.push_back(engine::AudioClip::makeSilent(seconds, 8000));
    clips.back().id = id;
    return &clips.back();
  }
  std::vector<engine::AudioClip*> array(const std::string& name, int entries, double seconds) {
    std::vector<engine::AudioClip*> out;
    for (int i = 0; i < entries; ++i)
      out.push_back(make(name + "/" + std::to_string(i), seconds));
    return out;
  }
};

// Notes each start of playback on its node's audio source, late in the frame it started in.
class PlayJournal : public engine::Component {
 public:
  struct Play {
    double time;
    std::string clip;
  };
  std::vector<Play>* plays = nullptr;

  void lateUpdate() override {
    auto* s = node().getComponent<engine::AudioSource>();
    if (s && s->isPlaying() && s->time() == 0.0)
      plays->push_back({app().time.time, s->clip ? s->clip->id : "none"});
  }
};

}  // namespace evacvr::test

#pragma once
// Shared pieces of the tutorial and reflection-walk tests: synthetic clips whose ids name their
// array and entry ("DE_TUT/3"); the journal of clip starts is tests/support/PlayJournal.h.

#include <deque>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "tests/support/PlayJournal.h"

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

}  // namespace evacvr::test
